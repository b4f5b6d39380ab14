#!/usr/bin/env python3
"""Writes the sample league in data/sample: owners.dta, config.dta, one team file per league
team, WEEK5.CAP, the statistics capture of week 5 that brings the league up to date, and
stats_player_week_2026.csv, the same season as today's open statistics file for tabulon-capture.

Every player, team and owner is invented. The league has played four weeks: each team file holds
its players' season totals through week 4 and their week-4 figures. WEEK5.CAP holds the season
totals through week 5 in the layout of the online statistics service's NFL pages, with the
service's menus, page headings, prompts and sections that Tabulon does not read.

Some starters are left for the problem players report on purpose: one whose name ends in a suffix
(indexed under the suffix, so the capture's spelling never matches), one whose name the service
spells differently, and one with no statistics this season. Bench players are updated without
being shown.

File layouts (all little-endian): owners.dta, 12 records of 84 bytes (team name, 30 characters,
blank-padded; the rest belongs to the game); config.dta, one record of 31 bytes (game-disk flag at
0, week of play as a single at 20); team files, 20 records of 142 bytes (see PLAYER_FIELDS).

Run from the repository root: python3 data/make_sample.py
"""
import pathlib
import struct

OUT = pathlib.Path(__file__).resolve().parent / "sample"

NFL_TEAMS = [
    None,
    "Buffalo Bills", "Cincinnati Bengals", "Cleveland Browns", "Denver Broncos",
    "Houston Oilers", "Indianapolis Colts", "Kansas City Chiefs", "Los Angeles Raiders",
    "Miami Dolphins", "New England Patriots", "New York Jets", "Pittsburgh Steelers",
    "San Diego Chargers", "Seattle Seahawks", "Atlanta Falcons", "Chicago Bears",
    "Dallas Cowboys", "Detroit Lions", "Green Bay Packers", "Los Angeles Rams",
    "Minnesota Vikings", "New Orleans Saints", "New York Giants", "Philadelphia Eagles",
    "Phoenix Cardinals", "San Francisco 49ers", "Tampa Bay Buccaneers", "Washington Redskins",
]
ATLANTA = 15

QB, RB, WR, TE, DL, LB, DB = "QB", "RB", "WR", "TE", "DL", "LB", "DB"
SLOT_KIND = {1: QB, 2: RB, 3: RB, 4: RB, 5: WR, 6: WR, 7: WR, 8: TE,
             9: DL, 10: DL, 11: LB, 12: LB, 13: DB, 14: DB}
BENCH = 15
WEEKS_PLAYED = 4


class Lcg:
    """A small generator of our own, so the files come out the same on every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self, low, high):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return low + (self.state >> 8) % (high - low + 1)


# The league's teams: (team name, owner, [(name, slot, nfl team, kind, note)]). The kind of a bench
# player says which statistics he has; the note marks the report's intended problem players:
# "suffix" (indexed under the suffix), "spelling" (the capture spells the name differently),
# "no-stats" (not in the capture at all).
LEAGUE = [
    ("Green Machine", "Hank Delacroix", [
        ("Waylon J Quillcombe", 1, 15, QB, None),
        ("Dusty Larkworth", 2, 17, RB, None),
        ("Lonnie Brasswell Jr.", 3, 22, RB, "suffix"),
        ("Amos Fenwright", 4, 19, RB, None),
        ("Rollie Kettleby", 5, 15, WR, None),
        ("Cletus Oakhurst", 6, 21, WR, None),
        ("Percy Gorsedge", 7, 9, WR, None),
        ("Newt Halloway", 8, 26, TE, None),
        ("Buck Thornbury", 9, 16, DL, None),
        ("Ike Mossbrook", 10, 18, DL, None),
        ("Virgil Stobbart", 11, 17, LB, None),
        ("Otis Pellingham", 12, 12, LB, None),
        ("Ferris Underhay", 13, 15, DB, None),
        ("Jubal Draycott", 14, 4, DB, None),
        ("Sonny Wexcombe", BENCH, 3, QB, None),
        ("Tad Rushmere", BENCH, 7, RB, None),
    ]),
    ("Bay City 49 ers", "Rosa Kimbrough", [
        ("Marcus T Quillfeld", 1, 17, QB, None),
        ("Elmo Ashgrove", 2, 15, RB, None),
        ("Gus Nettlefold", 3, 19, RB, None),
        ("Horace Inchbold", 4, 27, RB, None),
        ("Kermit Tremlow", 5, 17, WR, None),
        ("Lyle Crandall-Moss", 6, 24, WR, None),
        ("Merle Oakshott", 7, 3, WR, None),
        ("Quincy Vantongeren", 8, 15, TE, None),
        ("Rufus Brambleby", 9, 15, DL, None),
        ("Zeke Holloway III", 10, 20, DL, "suffix"),
        ("Wendell Pikeford", 11, 13, LB, None),
        ("Barney Stonecombe", 12, 23, LB, None),
        ("Dewey Larchmont", 13, 17, DB, None),
        ("Ulysses Fernleigh", 14, 1, DB, None),
        ("Thaddeus Crowmere", BENCH, 8, WR, None),
    ]),
    ("Hog Heaven", "Walt Przybylski", [
        ("Cody Ashbourne", 1, 16, QB, None),
        ("Boone Ketteridge", 2, 15, RB, None),
        ("Luther Mossgiel", 3, 13, RB, None),
        ("Ned Fallowfield", 4, 20, RB, None),
        ("Royce Brackwater", 5, 17, WR, None),
        ("Silas Hartsbourne", 6, 15, WR, None),
        ("Clem Dunwiddie", 7, 14, WR, None),
        ("Jasper Quarrington", 8, 5, TE, None),
        ("Moe Tumbleson", 9, 17, DL, None),
        ("Vern Ruddock", 10, 11, DL, None),
        ("Ambrose Pellew", 11, 16, LB, None),
        ("Cyrus Blandford", 12, 28, LB, None),
        ("Delbert McFarquhar", 13, 15, DB, "spelling"),
        ("Earl Wintergill", 14, 16, DB, None),
    ]),
    ("Blitz Brothers", "Jo Ann Mercado", [
        ("Floyd R Hatherley", 1, 22, QB, None),
        ("Lamar Goodrum", 2, 15, RB, None),
        ("Ozzie Kittredge", 3, 14, RB, None),
        ("Wade Pemberly", 4, 10, RB, None),
        ("Abner Coldfield", 5, 16, WR, None),
        ("Chet Rowanby", 6, 6, WR, None),
        ("Dexter Fairholme", 7, 25, WR, None),
        ("Emory Saltmarsh", 8, 17, TE, None),
        ("Harlan Wickstead", 9, 2, DL, None),
        ("Jed Ormsbee", 10, 25, DL, None),
        ("Kip Lattimore", 11, 26, LB, None),
        ("Leroy Farthingale", 12, 17, LB, None),
        ("Mose Tilbury", 13, 16, DB, None),
        ("Nolan Greythorn", 14, 15, DB, "no-stats"),
        ("Pete Hollinrake", BENCH, 21, DL, None),
        ("Ross Ambergate", BENCH, 18, WR, None),
    ]),
    ("Sunday Gravy", "Sal Benedetto", [
        ("Archie Bellweather", 1, 19, QB, None),
        ("Burl Candlewick", 2, 16, RB, None),
        ("Cal Dorrington", 3, 9, RB, None),
        ("Dale E Ferrabee", 4, 11, RB, None),
        ("Fitz Galloway", 5, 15, WR, None),
        ("Grady Hinchcliffe", 6, 12, WR, None),
        ("Hub Ivesdale", 7, 8, WR, None),
        ("Jules Kennerley", 8, 16, TE, None),
        ("Lou Marchbank", 9, 23, DL, None),
        ("Mick Norrington", 10, 27, DL, None),
        ("Obie Prestbury", 11, 4, LB, None),
        ("Red Quenby", 12, 16, LB, None),
        ("Stu Ravensworth", 13, 24, DB, None),
        ("Toby Sallowmere", 14, 17, DB, None),
    ]),
    ("Fourth Down", "Gil Okonkwo-Barr", [
        ("Augie Tennerby", 1, 14, QB, None),
        ("Bo Ulverston", 2, 10, RB, None),
        ("Cash Vellacott", 3, 15, RB, None),
        ("Doc Westerhall", 4, 2, RB, None),
        ("Eli Yarborne", 5, 1, WR, None),
        ("Fred Zimmerly", 6, 5, WR, None),
        ("Gene Abbotsleigh", 7, 17, WR, None),
        ("Hoyt Bexworth", 8, 6, TE, None),
        ("Ira Colquhoun", 9, 12, DL, None),
        ("Jim Dunsterville", 10, 16, DL, None),
        ("Knox Eddleston", 11, 7, LB, None),
        ("Lew Fothergay", 12, 20, LB, None),
        ("Mel Gristhorpe", 13, 25, DB, None),
        ("Nat Hepplewhite", 14, 26, DB, None),
        ("Ollie Ingersoll", BENCH, 28, RB, None),
    ]),
]

# Players of the NFL teams who are on no league roster, for the capture. Each team block lists
# a few of them in every section, as the service did.
OTHER_FIRST = ["Al", "Bert", "Carl", "Don", "Ed", "Frank", "Glen", "Hal", "Ivan", "Jack",
               "Ken", "Len", "Matt", "Ned", "Orv", "Phil", "Ray", "Sam", "Ted", "Vic"]
OTHER_LAST = ["Abernathy", "Birchall", "Cottingham", "Dimmock", "Eldridge", "Fairclough",
              "Gribble", "Hobday", "Isherwood", "Jolliffe", "Kershaw", "Lowther", "Marwood",
              "Nuttall", "Ollerenshaw", "Pickersgill", "Quarmby", "Rawcliffe", "Scargill",
              "Thistlewood", "Umpleby", "Varley", "Whitworth", "Yeadon"]

PLAYER_FIELDS = [  # name, offset, format
    ("Name", 0, "20s"), ("WeekPassAtt", 20, "<h"), ("WeekPassComp", 22, "<h"),
    ("WeekPassYards", 24, "<h"), ("WeekPassTD", 26, "<h"), ("WeekPassInt", 28, "<h"),
    ("WeekRushAtt", 30, "<h"), ("WeekRushYards", 32, "<h"), ("WeekRushTD", 34, "<h"),
    ("WeekRec", 36, "<h"), ("WeekRecYards", 38, "<h"), ("WeekRecTD", 40, "<h"),
    ("WeekTackles", 42, "<h"), ("WeekSacks", 44, "<f"), ("WeekDefInt", 48, "<h"),
    ("WeekDefTD", 50, "<h"), ("SeasonPassAtt", 52, "<h"), ("SeasonPassComp", 54, "<h"),
    ("SeasonPassYards", 56, "<f"), ("SeasonPassTD", 60, "<h"), ("SeasonPassInt", 62, "<h"),
    ("SeasonRushAtt", 64, "<h"), ("SeasonRushYards", 66, "<h"), ("SeasonRushTD", 68, "<h"),
    ("SeasonRec", 70, "<h"), ("SeasonRecYards", 72, "<h"), ("SeasonRecTD", 74, "<h"),
    ("SeasonTackles", 76, "<h"), ("SeasonSacks", 78, "<f"), ("SeasonDefInt", 82, "<h"),
    ("SeasonDefTD", 84, "<h"), ("SignedThrough", 86, "<h"), ("Slot", 88, "<h"),
    ("NflTeam", 90, "<h"), ("AcquiredIn", 92, "50s"),
]

STAT_KEYS = ["PassAtt", "PassComp", "PassYards", "PassTD", "PassInt", "RushAtt", "RushYards",
             "RushTD", "Rec", "RecYards", "RecTD", "Tackles", "Sacks", "DefInt", "DefTD"]


def week_stats(kind, rng):
    """One week's figures for a player of the given kind."""
    s = dict.fromkeys(STAT_KEYS, 0)
    if kind == QB:
        s["PassAtt"] = rng.next(22, 40)
        s["PassComp"] = s["PassAtt"] * rng.next(50, 68) // 100
        s["PassYards"] = s["PassComp"] * rng.next(10, 14)
        s["PassTD"] = rng.next(0, 3)
        s["PassInt"] = rng.next(0, 2)
        s["RushAtt"] = rng.next(0, 4)
        s["RushYards"] = s["RushAtt"] * rng.next(0, 6)
    elif kind == RB:
        s["RushAtt"] = rng.next(8, 22)
        s["RushYards"] = s["RushAtt"] * rng.next(25, 50) // 10
        s["RushTD"] = rng.next(0, 4) // 3
        s["Rec"] = rng.next(0, 4)
        s["RecYards"] = s["Rec"] * rng.next(5, 10)
    elif kind in (WR, TE):
        s["Rec"] = rng.next(1, 8 if kind == WR else 5)
        s["RecYards"] = s["Rec"] * rng.next(8, 16)
        s["RecTD"] = rng.next(0, 5) // 4
    elif kind == DL:
        s["Sacks"] = rng.next(0, 4) / 2  # half sacks
        s["Tackles"] = rng.next(2, 7)
    elif kind == LB:
        s["Sacks"] = rng.next(0, 2) / 2
        s["DefInt"] = rng.next(0, 7) // 6
        s["Tackles"] = rng.next(4, 11)
    elif kind == DB:
        s["DefInt"] = rng.next(0, 3) // 2
        s["DefTD"] = rng.next(0, 9) // 9
        s["Tackles"] = rng.next(2, 8)
    return s


def season(weeks):
    total = dict.fromkeys(STAT_KEYS, 0)
    for week in weeks:
        for key in STAT_KEYS:
            total[key] += week[key]
    return total


def capture_name(name, note):
    """The name as the service writes it: LAST,FIRST in capitals, cut to 15 columns."""
    words = name.upper().split()
    last = words[-1]
    if note == "suffix":
        last = words[-2]  # the service leaves the suffix off
    if note == "spelling":
        last = last.replace("MCF", "MACF")
    return f"{last},{words[0]}"[:15]


def record_bytes(name, slot, nfl, acquired, through, weeks):
    assert len(name) <= 20, f"{name} does not fit the 20-character name field"
    values = {"Name": name.encode("cp437"), "AcquiredIn": acquired.encode("cp437"),
              "SignedThrough": through, "Slot": slot, "NflTeam": nfl}
    total, last = season(weeks), weeks[-1]
    for key in STAT_KEYS:
        values["Season" + key] = total[key]
        values["Week" + key] = last[key]
    out = bytearray(142)
    for field, offset, fmt in PLAYER_FIELDS:
        value = values[field]
        if fmt.endswith("s"):
            width = int(fmt[:-1])
            out[offset:offset + width] = value[:width].ljust(width, b" ")
        else:
            out[offset:offset + struct.calcsize(fmt)] = struct.pack(fmt, value)
    return bytes(out)


def open_record():
    out = bytearray(142)
    out[0:20] = b"open".ljust(20, b" ")
    out[92:142] = b" " * 50
    return bytes(out)


def team_file_name(team):
    return (team.replace(" ", "")[:8] + ".dta").upper()


def owners_bytes():
    out = bytearray()
    for n in range(12):
        team, owner = (LEAGUE[n][0], LEAGUE[n][1]) if n < len(LEAGUE) else ("open", "")
        record = bytearray(84)
        record[0:30] = team.encode("cp437").ljust(30, b" ")
        record[30:60] = owner.encode("cp437").ljust(30, b" ")  # the game's own: the owner
        record[60:62] = struct.pack("<h", 0 if n < len(LEAGUE) else -1)
        out += record
    return bytes(out)


def config_bytes():
    record = bytearray(31)
    record[0:2] = struct.pack("<h", 0)  # the game is started from the league's directory
    record[2:20] = b"SAMPLE LEAGUE 1993"  # the game's own
    record[20:24] = struct.pack("<f", float(WEEKS_PLAYED))
    record[24:31] = bytes([6, 20, 0, 14, 0, 1, 0])  # the game's own
    return bytes(record)


# --- the capture ---------------------------------------------------------------------------------

def num(value, width):
    if isinstance(value, float) and value != int(value):
        return f"{value:>{width}.1f}"
    return f"{int(value):>{width}d}"


def pct(part, whole, width):
    return f"{(100.0 * part / whole if whole else 0.0):>{width}.1f}"


def avg(part, whole, width):
    return f"{(part / whole if whole else 0.0):>{width}.1f}"


def longest(total, rng):
    """A longest gain for a season total, now and then a touchdown ("71t")."""
    gain = min(total, rng.next(5, 75))
    return (gain, f"{gain}t" if gain > 20 and rng.next(0, 4) == 0 else str(gain))


# Each section: its header, who is listed in it, and its columns from a season's figures and a
# longest gain. The service lists a player in a section only when he has a figure there.
SECTIONS = {
    "PASSING": ("PASSING          ATT  CMP   PCT   YDS   AVG  TD   LG  INT",
                lambda s: s["PassAtt"] > 0,
                lambda s, lg: (f"{num(s['PassAtt'], 4)} {num(s['PassComp'], 4)} "
                               f"{pct(s['PassComp'], s['PassAtt'], 5)} {num(s['PassYards'], 5)} "
                               f"{avg(s['PassYards'], s['PassAtt'], 5)} {num(s['PassTD'], 3)} "
                               f"{lg:>4} {num(s['PassInt'], 4)}"),
                "PassYards"),
    "RUSHING": ("RUSHING          ATT   YDS   AVG   LG  TD",
                lambda s: s["RushAtt"] > 0,
                lambda s, lg: (f"{num(s['RushAtt'], 4)} {num(s['RushYards'], 5)} "
                               f"{avg(s['RushYards'], s['RushAtt'], 5)} {lg:>4} "
                               f"{num(s['RushTD'], 3)}"),
                "RushYards"),
    "RECEIVING": ("RECEIVING         NO   YDS   AVG   LG  TD",
                  lambda s: s["Rec"] > 0,
                  lambda s, lg: (f"{num(s['Rec'], 4)} {num(s['RecYards'], 5)} "
                                 f"{avg(s['RecYards'], s['Rec'], 5)} {lg:>4} "
                                 f"{num(s['RecTD'], 3)}"),
                  "RecYards"),
    "INTERCEPTIONS": ("INTERCEPTIONS     NO   YDS   AVG   LG  TD",
                      lambda s: s["DefInt"] > 0,
                      lambda s, lg: (f"{num(s['DefInt'], 4)} {num(s['IntYards'], 5)} "
                                     f"{avg(s['IntYards'], s['DefInt'], 5)} {lg:>4} "
                                     f"{num(s['DefTD'], 3)}"),
                      "IntYards"),
    "SACKS": ("SACKS             NO",
              lambda s: s["Sacks"] > 0,
              lambda s, lg: num(s["Sacks"], 5),
              None),
}
SECTION_ORDER = ["PASSING", "RUSHING", "RECEIVING", "INTERCEPTIONS", "SACKS"]
# The players of an NFL team who are on no league roster, by kind.
OTHER_KINDS = [QB, RB, RB, WR, WR, WR, TE, DL, DL, LB, DB, DB]


def preamble():
    return [
        "ATDT 555-0143",
        "CONNECT 2400",
        "",
        "         USA TODAY SPORTS CENTER",
        "",
        "  1  Scores         2  Standings",
        "  3  NFL Statistics 4  Injury Report",
        "",
        "Enter choice or <H>elp: 2",
        "",
        "AMERICAN FOOTBALL CONFERENCE          W  L  T",
        "BUFFALO BILLS                         4  1  0",
        "KANSAS CITY CHIEFS                    3  2  0",
        "HOUSTON OILERS                        3  2  0",
        "MIAMI DOLPHINS                        2  3  0",
        "",
        "Enter choice or <H>elp: 3",
        "",
        "NFL INDIVIDUAL STATISTICS THROUGH WEEK 5",
        "Teams in league order; press <RETURN> after each page",
        "",
    ]


def other_names():
    """Invented names for the players on no roster, each used once."""
    rng = Lcg(28)
    pairs = [(last, first) for last in OTHER_LAST for first in OTHER_FIRST]
    for i in range(len(pairs) - 1, 0, -1):
        j = rng.next(0, i)
        pairs[i], pairs[j] = pairs[j], pairs[i]
    return iter(f"{last},{first}".upper()[:15] for last, first in pairs)


def with_capture_figures(stats, name):
    stats = dict(stats)
    stats["IntYards"] = stats["DefInt"] * (5 + sum(map(ord, name)) % 21)
    return stats


def team_block(nfl, rostered, names, rng):
    """The capture's block of one NFL team: its name line, the five sections that Tabulon reads
    with their totals lines, and sections and prompts that it passes over."""
    lines = ["", NFL_TEAMS[nfl].upper(), ""]
    everyone = [(name, with_capture_figures(stats, name)) for name, stats in rostered]
    for kind in OTHER_KINDS:
        name = next(names)
        stats = season([week_stats(kind, rng) for _ in range(WEEKS_PLAYED + 1)])
        everyone.append((name, with_capture_figures(stats, name)))
    for section in SECTION_ORDER:
        header, listed, columns, yards = SECTIONS[section]
        players = [(name, stats) for name, stats in everyone if listed(stats)]
        lead = {"PASSING": "PassAtt", "RUSHING": "RushAtt", "RECEIVING": "Rec",
                "INTERCEPTIONS": "DefInt", "SACKS": "Sacks"}[section]
        players.sort(key=lambda p: -p[1][lead])
        lines.append(header)
        best = (0, "0")
        for name, stats in players:
            gain = longest(stats[yards] if yards else 0, rng)
            best = max(best, gain)
            lines.append(f"{name:<15} {columns(stats, gain[1])}")
        if players:
            total = season([stats for _, stats in players])
            total["IntYards"] = sum(stats["IntYards"] for _, stats in players)
            lines.append(f"{'TEAM':<15} {columns(total, best[1])}")
        else:
            lines.append("TEAM")
        lines.append("")
        if section == "RECEIVING":
            lines += ["--- MORE --- press <RETURN>", "USA TODAY SPORTS CENTER   NFL STATS", ""]
    lines += [
        "KICKING          FGM  FGA  PCT   LG  XPM  XPA  PTS",
        f"{'LEGGETT,BRAM':<15} {rng.next(3, 9):>4} {rng.next(9, 12):>4}  80.0   47"
        f"  {rng.next(8, 14):>3}  {14:>3}  {30:>3}",
        "",
        "PUNTING           NO   YDS   AVG   LG",
        f"{'BOOTHROYD,CY':<15} {rng.next(18, 30):>4} {900:>5}  41.2   58",
        "",
    ]
    return lines


def capture(weeks_of):
    rng = Lcg(1993)
    by_nfl = {}
    for team, _, players in LEAGUE:
        for name, slot, nfl, kind, note in players:
            if note == "no-stats":
                continue
            by_nfl.setdefault(nfl, []).append((capture_name(name, note), season(weeks_of[name])))
    lines = preamble()
    names = other_names()
    # Atlanta's block comes first in the service's listing, the other teams after it.
    order = [ATLANTA] + [n for n in range(1, 29) if n != ATLANTA]
    for nfl in order:
        lines += team_block(nfl, by_nfl.get(nfl, []), names, rng)
    lines += ["", "END OF NFL STATISTICS", "Enter choice or <H>elp: Q", "NO CARRIER"]
    return lines


# --- the open statistics file ------------------------------------------------------------------

# Today's abbreviation of each team of the table (the franchise that descends from it), and the
# four franchises the table has no counterpart for.
ABBREVIATIONS = [None, "BUF", "CIN", "CLE", "DEN", "TEN", "IND", "KC", "LV", "MIA", "NE", "NYJ",
                 "PIT", "LAC", "SEA", "ATL", "CHI", "DAL", "DET", "GB", "LA", "MIN", "NO", "NYG",
                 "PHI", "ARI", "SF", "TB", "WAS"]
NO_COUNTERPART = ["BAL", "CAR", "HOU", "JAX"]
SEASON = 2026
STATS_WEEKS = WEEKS_PLAYED + 1

# What makes the file worth trying (see data/README.md): the name the file gives a rostered
# player where it is not his record's, and the week his team changes.
NICKNAMES = {"Delbert McFarquhar": "Del McFarquhar"}
TRADED = {"Kermit Tremlow": (3, "NYG")}  # from week 3 he plays for the Giants
# A player on no roster who shares a rostered name but for its suffix, on the same team.
SUFFIX_NAMESAKE = ("Lonnie Brasswell", "RB", 22)

STATS_COLUMNS = [
    "player_id", "player_name", "player_display_name", "position", "position_group",
    "season", "week", "season_type", "team", "opponent_team",
    "completions", "attempts", "passing_yards", "passing_tds", "passing_interceptions",
    "carries", "rushing_yards", "rushing_tds", "receptions", "targets", "receiving_yards",
    "receiving_tds", "def_tackles_solo", "def_sacks", "def_interceptions", "def_tds",
]
POSITIONS = {QB: ("QB", "QB"), RB: ("RB", "RB"), WR: ("WR", "WR"), TE: ("TE", "TE"),
             DL: ("DE", "DL"), LB: ("OLB", "LB"), DB: ("CB", "DB")}


def stats_cells(s):
    """The file's statistics columns of one week's figures."""
    sacks = s["Sacks"]
    return [s["PassComp"], s["PassAtt"], s["PassYards"], s["PassTD"], s["PassInt"],
            s["RushAtt"], s["RushYards"], s["RushTD"], s["Rec"], s["Rec"] + s["Rec"] // 3,
            s["RecYards"], s["RecTD"], s["Tackles"], int(sacks) if sacks == int(sacks) else sacks,
            s["DefInt"], s["DefTD"]]


def file_name(name):
    """The name the file gives a rostered player: his nickname, or his record's name without a
    middle initial, which the open data leaves out."""
    if name in NICKNAMES:
        return NICKNAMES[name]
    return " ".join(word for word in name.split() if len(word) > 1)


def short_name(name):
    """The file's player_name: initial, full stop, last name, a suffix left off."""
    words = [word for word in name.split() if word.rstrip(".") not in ("Jr", "Sr", "II", "III")]
    return f"{words[0][0]}.{words[-1]}"


def played(s):
    return any(s[key] for key in STAT_KEYS)


def stats_rows(weeks_of):
    """One row per player and week he played: the rostered players with their own weeks, then
    a few players of every franchise on no roster."""
    players = []  # (display name, kind, team for week w, weeks)
    for _, _, roster in LEAGUE:
        for name, _, nfl, kind, note in roster:
            if note == "no-stats":
                continue
            traded = TRADED.get(name)
            team = (lambda w, nfl=nfl, traded=traded:
                    traded[1] if traded and w >= traded[0] else ABBREVIATIONS[nfl])
            players.append((file_name(name), kind, team, weeks_of[name]))
    rng = Lcg(2026)
    name_rng = Lcg(77)
    namesake, kind, nfl = SUFFIX_NAMESAKE
    players.append((namesake, kind, lambda w: ABBREVIATIONS[nfl],
                    [week_stats(kind, rng) for _ in range(STATS_WEEKS)]))
    for team in ABBREVIATIONS[1:] + NO_COUNTERPART:
        for kind in (QB, RB, WR, DL, DB):
            first = OTHER_FIRST[name_rng.next(0, len(OTHER_FIRST) - 1)]
            last = OTHER_LAST[name_rng.next(0, len(OTHER_LAST) - 1)]
            players.append((f"{first} {last}", kind, lambda w, team=team: team,
                            [week_stats(kind, rng) for _ in range(STATS_WEEKS)]))
    rows = []
    for week in range(1, STATS_WEEKS + 1):
        for number, (name, kind, team, weeks) in enumerate(players):
            s = weeks[week - 1]
            if not played(s):
                continue
            position, group = POSITIONS[kind]
            rows.append([f"00-{9000001 + number:07d}", short_name(name), name,
                         position, group, SEASON, week, "REG", team(week), "BAL"]
                        + stats_cells(s))
    return rows


def write_statistics(weeks_of):
    """stats_player_week_2026.csv: weeks 1-5 in the newer layout of the open weekly player
    statistics. Its weeks 1-4 sum to the team files' season totals, so that capturing week 5
    stores each player's week-5 figures as his weekly ones."""
    lines = [",".join(STATS_COLUMNS)]
    for row in stats_rows(weeks_of):
        lines.append(",".join(str(cell) for cell in row))
    (OUT / f"stats_player_week_{SEASON}.csv").write_text("\n".join(lines) + "\n",
                                                        encoding="utf-8")


def main():
    OUT.mkdir(exist_ok=True)
    rng = Lcg(5)
    weeks_of = {}
    for team, _, players in LEAGUE:
        for name, slot, nfl, kind, note in players:
            weeks = [week_stats(kind, rng) for _ in range(WEEKS_PLAYED + 1)]
            if note == "no-stats":
                weeks = [dict.fromkeys(STAT_KEYS, 0) for _ in weeks]
            weeks_of[name] = weeks

    (OUT / "owners.dta").write_bytes(owners_bytes())
    (OUT / "config.dta").write_bytes(config_bytes())
    for team, owner, players in LEAGUE:
        records = []
        for i, (name, slot, nfl, kind, note) in enumerate(players):
            acquired = "Drafted, round %d" % (i + 1) if i < 12 else "Free agent, week %d" % (i - 10)
            records.append(record_bytes(name, slot, nfl, acquired, 1993 + i % 3,
                                        weeks_of[name][:WEEKS_PLAYED]))
        while len(records) < 20:
            records.append(open_record())
        (OUT / team_file_name(team)).write_bytes(b"".join(records))
    text = "".join(line + "\r\n" for line in capture(weeks_of))
    (OUT / "WEEK5.CAP").write_bytes(text.encode("cp437"))
    write_statistics(weeks_of)
    print(f"wrote the sample league in {OUT}")


if __name__ == "__main__":
    main()
