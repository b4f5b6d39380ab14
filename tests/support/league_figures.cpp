// Prints the statistics every rostered player of a league holds, one player a line, for the
// end-to-end tests to compare with sums they compute from a statistics file themselves:
//   league_figures DIR
// NAME|season: PassAtt PassComp PassYards PassTD PassInt RushAtt RushYards RushTD Rec RecYards
// RecTD DefInt DefTD Sacks|the same figures of the week
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "league/league_files.hpp"
#include "league/records.hpp"

namespace {

using tabulon::PlayerRecord;

std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Figures(const std::vector<double>& figures) {
  std::string text;
  for (const double figure : figures) text += (text.empty() ? "" : " ") + Shown(figure);
  return text;
}

void PrintPlayer(const PlayerRecord& r) {
  const std::vector<double> season = {
      double(r.SeasonPassAtt),   double(r.SeasonPassComp), double(r.SeasonPassYards),
      double(r.SeasonPassTD),    double(r.SeasonPassInt),  double(r.SeasonRushAtt),
      double(r.SeasonRushYards), double(r.SeasonRushTD),   double(r.SeasonRec),
      double(r.SeasonRecYards),  double(r.SeasonRecTD),    double(r.SeasonDefInt),
      double(r.SeasonDefTD),     double(r.SeasonSacks)};
  const std::vector<double> week = {
      double(r.WeekPassAtt), double(r.WeekPassComp), double(r.WeekPassYards), double(r.WeekPassTD),
      double(r.WeekPassInt), double(r.WeekRushAtt),  double(r.WeekRushYards), double(r.WeekRushTD),
      double(r.WeekRec),     double(r.WeekRecYards), double(r.WeekRecTD),     double(r.WeekDefInt),
      double(r.WeekDefTD),   double(r.WeekSacks)};
  std::cout << r.Name << "|" << Figures(season) << "|" << Figures(week) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: league_figures DIR\n";
    return 2;
  }
  try {
    std::filesystem::current_path(argv[1]);
    const tabulon::Owners owners = tabulon::ReadOwners();
    for (int n = 1; n <= owners.OwnerCount(); ++n) {
      tabulon::TeamFile file(tabulon::TeamFileName(owners.OwnerTeam(n)),
                             tabulon::RecordFile::Access::kReadOnly);
      for (int r = 1; r <= tabulon::kRosterPlaces; ++r) {
        const PlayerRecord record = file.Read(r);
        if (record.Name != "open" && !record.Name.empty()) PrintPlayer(record);
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "league_figures: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
