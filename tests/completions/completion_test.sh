#!/usr/bin/env bash
# Shell completion of the real programs: completion_test.sh bash|zsh COMPLETIONS-DIR TABULON CAPTURE
# Every option a program's --help names is completed, and an option's value, or an operand,
# completes to what it names: files, directories, statistics files, or nothing.
set -euo pipefail

shell=$1
completions=$(realpath "$2") tabulon=$(realpath "$3") capture=$(realpath "$4")
here=$(realpath "$(dirname "$0")")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tabulon-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

if [ "$shell" = bash ]; then
  set +eu  # bash-completion is written for interactive shells
  source /usr/share/bash-completion/bash_completion
  source "$completions/tabulon.bash"
  set -eu
fi

# The candidates for the last word of LINE, sorted, on one line. An empty last word is written
# as a trailing space, as when Tab is pressed after one.
complete_line() {
  local line=$1
  if [ "$shell" = zsh ]; then
    zsh -f "$here/zsh_complete.zsh" "$completions" "$line" | paste -sd ' ' -
    return
  fi
  local -a words
  read -ra words <<<"$line"
  [[ $line == *" " ]] && words+=("")
  COMP_LINE=$line COMP_POINT=${#line} COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMPREPLY=()
  set +eu
  _tabulon "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
  set -eu
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ' -
}

fail() {
  echo "FAIL: $shell: $*" >&2
  failures=$((failures + 1))
}

# Every option the help text names, wherever it names it.
for program in "$tabulon" "$capture"; do
  offered=" $(complete_line "$program -") "
  mapfile -t listed < <("$program" --help | grep -oE '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' |
    sed 's/^[^-]*//' | sort -u)
  [ ${#listed[@]} -gt 0 ] || fail "${program##*/} --help names no option"
  for option in "${listed[@]}"; do
    [[ $offered == *" $option "* ]] || fail "${program##*/}: $option is not completed (got:$offered)"
  done
done

cd "$scratch"
touch week.csv WEEK2.CSV notes.txt WEEK5.CAP week6.cap
mkdir season

# line typed, then the candidates expected
while IFS='|' read -r typed expected; do
  got=$(complete_line "$(sed "s|TABULON|$tabulon|; s|CAPTURE|$capture|" <<<"$typed")")
  [ "$got" = "$expected" ] ||
    fail "'$(sed 's/TABULON/tabulon/; s/CAPTURE/tabulon-capture/' <<<"$typed")': got '$got', expected '$expected'"
done <<'EOF'
CAPTURE --week 5 |- WEEK2.CSV season week.csv
CAPTURE --week 5 w|week.csv
CAPTURE a.csv --week 5 --league season |- WEEK2.CSV season week.csv
CAPTURE -- -|-
CAPTURE --po|--postseason
CAPTURE -o |WEEK2.CSV WEEK5.CAP notes.txt season week.csv week6.cap
CAPTURE --output=n|notes.txt
CAPTURE --report |WEEK2.CSV WEEK5.CAP notes.txt season week.csv week6.cap
CAPTURE --league |season
CAPTURE --week |
CAPTURE --week=|
CAPTURE --season |
TABULON --u|--undo
TABULON --undo=|
TABULON |WEEK5.CAP season week6.cap
TABULON W|WEEK5.CAP
TABULON --apply |WEEK5.CAP season week6.cap
TABULON --apply WEEK5.CAP --report |WEEK2.CSV WEEK5.CAP notes.txt season week.csv week6.cap
EOF

[ "$failures" = 0 ] || exit 1
echo "PASS: $shell completion"
