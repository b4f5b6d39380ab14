// The weekly update's questions and messages on the screens: the download file and the week of
// play asked for, the questions of the check against earlier updates, its refusals, a malformed
// stamp, and what a correction did. The screens' front end (screens_front_end.hpp) asks them
// where the core calls for them.
#pragma once

#include <optional>
#include <string>

#include "screenkit/windows.hpp"
#include "update/core/download_stamp.hpp"
#include "update/core/front_end.hpp"
#include "update/core/update_core.hpp"
#include "update/core/update_plan.hpp"
#include "update/screens/update_context.hpp"

namespace tabulon {

// The download file's name as the user types it into the file prompt, starting from what `name`
// holds (a rejected name is offered again as typed); `name` keeps it.
std::string AskDownloadFile(UpdateContext& ctx, std::string& name);

// "Can't Find This File / Try Another File Name?", YES first: true for YES.
bool AskToTryAnotherFile(UpdateContext& ctx);

// Says that the file's stamp line is malformed, so the file is read as one without a stamp.
void ShowMalformedStamp(UpdateContext& ctx);

// Asks for the week of play until the user confirms it, offering the week the file's stamp
// names, else the league's week plus one. Anything but a week of the season sounds the error tune
// and is edited again before the question, so a slip of the finger can never store week 0 or
// week 99.
float AskWeekOfPlay(UpdateContext& ctx, const std::optional<DownloadStamp>& stamp,
                    StoredWeek& league_week);

// Asks about a concern of the check, NO first: true for YES.
bool AskAboutConcern(UpdateContext& ctx, const Concern& concern);

// The message of a refusal, each line at most a message line's width.
LineList RefusalLines(const Refusal& refusal);
// The refusal's message over the backdrop, gone at any key.
void ShowRefusal(Console& console, WindowStyles& styles, const Refusal& refusal);

// What a correction did, before the game offer; the same as the lines left at the end.
void ShowCorrected(UpdateContext& ctx, const UpdateResult& result);

}  // namespace tabulon
