#!/usr/bin/env bash
# tabulon-capture --fetch through the real binary against a local HTTPS server (fetch_server.py
# on 127.0.0.1, a port of the system's choosing) whose certificate comes from an authority made
# here; never the real network. Each case checks the exit status, the message, the cache and the
# download file. fetch_test.sh TABULON_CAPTURE DATA_DIR SERVER_SCRIPT
set -euo pipefail
capture=$(realpath "$1")
data=$(realpath "$2")
server_script=$(realpath "$3")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tabulon-fetch.XXXXXX")
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap stop_server EXIT
cd "$scratch"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# --- The certificate authorities: the one the client trusts, and one it does not.
make_authority() {
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=$2" -keyout "$1.key" -out "$1.pem" 2>/dev/null
}
make_authority ca "Tabulon test authority"
make_authority stranger "Someone else's authority"
openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -subj "/CN=127.0.0.1" -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
  >server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile server.ext -out server.pem 2>/dev/null

# --- The server, its files, and its log of what each request carried.
mkdir www
season=stats_player_week_2026.csv
cp "$data/$season" "www/$season"
python3 "$server_script" --root www --cert server.pem --key server.key --port-file port \
  --log requests.log 2>server.err &
server_pid=$!
for _ in $(seq 100); do
  [ -s port ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat server.err >&2; exit 1; }
  sleep 0.1
done
[ -s port ] || { echo "the test server did not start" >&2; exit 1; }
base="https://127.0.0.1:$(cat port)"

# The client sees only this: its own cache and home, the test authority, no proxy.
unset SSL_CERT_FILE SSL_CERT_DIR https_proxy HTTPS_PROXY all_proxy ALL_PROXY
export NO_PROXY='*' no_proxy='*'
export HOME=$scratch/home XDG_CACHE_HOME=$scratch/xdg CURL_CA_BUNDLE=$scratch/ca.pem
cache=$XDG_CACHE_HOME/tabulon
# A copy is kept under its file name and a digest of its address's host and path.
copy_pattern="$cache/${season%.csv}-????????????????.csv"

# run ARGS...: runs the program, leaving its exit status in $status and standard error in
# $message.
run() {
  status=0
  "$capture" "$@" 2>stderr.txt || status=$?
  message=$(cat stderr.txt)
}
expect() {  # expect WHAT STATUS TEXT: the last run's status and a part of its message
  [ -n "${FETCH_TEST_VERBOSE:-}" ] && echo "$1 -> $status: $message" >&2
  [ "$status" = "$2" ] || fail "$1: status $status, want $2; said: $message"
  grep -qF -- "$3" <<<"$message" || fail "$1: said \"$message\", want \"$3\""
}
# Every file of the cache, hidden ones too, with its digest and mode.
cache_state() {
  [ -d "$cache" ] || return 0
  (cd "$cache" && find . -type f -printf '%p %m ' -exec sha256sum {} \; | sort)
}
last_request() { tail -n 1 requests.log; }
fetch() { run --fetch --season 2026 --week 3 -o WEEK3.CAP "$@"; }
# What a capture of the file itself writes, for comparison.
capture_of() { "$capture" --week 3 "$1" 2>/dev/null; }

# The copy the last run's message names.
copy_named() { sed -n 's/.* into \(.*\)$/\1/p; s/.* is current .*//' <<<"$message" | head -n 1; }

# --- A first fetch: the file kept in a new private cache, the download made from it.
url="$base/$season"
fetch --url "$url"
cached=$(compgen -G "$copy_pattern") || fail "first fetch: no copy of the name $copy_pattern"
expect "first fetch" 0 "tabulon-capture: fetched $url (4.8 kB) into $cached"
cmp -s "$cached" "www/$season" || fail "first fetch: the cached copy differs from the server's"
cmp -s WEEK3.CAP <(capture_of "www/$season") || fail "first fetch: the download differs"
[ "$(stat -c %a "$XDG_CACHE_HOME") $(stat -c %a "$cache")" = "700 700" ] ||
  fail "the cache directories are not private: $(stat -c %a "$XDG_CACHE_HOME" "$cache")"
[ "$(last_request)" = "GET /$season 200 if-none-match=- if-modified-since=-" ] ||
  fail "first fetch: the request was $(last_request)"
etag=$(grep -o '^etag .*' "$cache/.$(basename "$cached").validators" | cut -d' ' -f2-)
[ -n "$etag" ] || fail "first fetch: no ETag kept"

# --- The same again: the server sees the validators and sends nothing.
before=$(cache_state)
first_download=$(cat WEEK3.CAP)
fetch --url "$url"
expect "second fetch" 0 "tabulon-capture: the copy of $url in $cached is current (4.8 kB)"
grep -qF "GET /$season 304 if-none-match=$etag if-modified-since=" <<<"$(last_request)" ||
  fail "second fetch: the request was $(last_request)"
[ "$(cache_state)" = "$before" ] || fail "second fetch: the cache changed"
[ "$(cat WEEK3.CAP)" = "$first_download" ] || fail "second fetch: the download differs"

# --- A league that cannot be read is told before anything is fetched.
requests_before=$(wc -l <requests.log)
fetch --url "$url" --league "$scratch/no-league"
expect "fetch for a missing league" 2 "no-league"
[ "$(wc -l <requests.log)" = "$requests_before" ] || fail "a fetch was made for a missing league"

# SSL_CERT_FILE names the authorities when CURL_CA_BUNDLE does not.
run_with_cert_file() { env -u CURL_CA_BUNDLE SSL_CERT_FILE="$scratch/ca.pem" "$@"; }
status=0
run_with_cert_file "$capture" --fetch --season 2026 --week 3 -o WEEK3.CAP --url "$url" \
  2>stderr.txt || status=$?
message=$(cat stderr.txt)
expect "SSL_CERT_FILE" 0 "is current"

# --- A changed file on the server is fetched again, and the download follows it.
sed -i '2s/,212,1,1,/,219,1,1,/' "www/$season"  # Corwin Ashdown's week-1 passing yards
cmp -s "www/$season" "$data/$season" && fail "the test did not change the server's file"
fetch --url "$url"
expect "changed file" 0 "tabulon-capture: fetched a newer copy of $url"
grep -qF "GET /$season 200 if-none-match=$etag" <<<"$(last_request)" ||
  fail "changed file: the request was $(last_request)"
cmp -s "$cached" "www/$season" || fail "changed file: the cached copy is the old one"
cmp -s WEEK3.CAP <(capture_of "www/$season") || fail "changed file: the download is the old one"

# --- Failures: each names the address and the reason, exits 2, and leaves the cache and the
# download file as they were, with no partial file behind. A body that is not the statistics
# file whole is one of them, though the server answered 200.
# WHAT | PATH ON THE SERVER | CURL_CA_BUNDLE | REASON
failures_table=(
  "not published yet|/stats_player_week_2031.csv|ca.pem|the server answered 404 Not Found"
  "cut transfer|/cut/$season|ca.pem|the transfer was cut short"
  "too large|/huge/$season|ca.pem|the file is larger than the limit of 256 MiB"
  "wrong certificate|/$season|stranger.pem|the server's certificate is not trusted"
  "redirected to plain HTTP|/to-http/$season|ca.pem|only HTTPS is allowed: the server redirected to another protocol"
  "an HTTP/0.9 answer|/http09/$season|ca.pem|the server's answer cannot be read as HTTP (Received HTTP/0.9"
  "a status line of no HTTP|/bad-status/$season|ca.pem|the server's answer cannot be read as HTTP (Unsupported HTTP version"
  "an HTML page instead|/page/$season|ca.pem|the server sent an HTML page instead of the statistics file"
  "chunked, cut inside a row|/chunked-cut/$season|ca.pem|the transfer was cut short: the file ends inside a line"
)
for row in "${failures_table[@]}"; do
  IFS='|' read -r what path authority reason <<<"$row"
  before=$(cache_state)
  download=$(cat WEEK3.CAP)
  CURL_CA_BUNDLE=$scratch/$authority fetch --url "$base$path"
  expect "$what" 2 "tabulon-capture: cannot fetch $base$path: $reason"
  # The way by hand, on a line of its own: the file from the same address, captured.
  expect "$what, by hand" 2 "tabulon-capture: download it from $base$path and run: tabulon-capture --week 3 ${path##*/} -o WEEK3.CAP"
  [ "$(cache_state)" = "$before" ] || fail "$what: the cache changed"
  [ "$(cat WEEK3.CAP)" = "$download" ] || fail "$what: the download file changed"
done
# The way by hand keeps the options that decide what is written, quoted for the shell.
run --fetch --season 2026 --week 3 --postseason -o "my week3.CAP" --url "$base/stats_player_week_2031.csv"
expect "by hand, with options" 2 "tabulon-capture: download it from $base/stats_player_week_2031.csv and run: tabulon-capture --week 3 --postseason stats_player_week_2031.csv -o 'my week3.CAP'"
# No server at all (port 1 is never ours to listen on).
fetch --url "https://127.0.0.1:1/$season"
expect "no server" 2 "cannot fetch https://127.0.0.1:1/$season: cannot reach the server"

# --- A redirection to HTTPS is followed; its address has a copy of its own.
fetch --url "$base/redirect/$season"
expect "redirection" 0 "(4.8 kB) into $cache/${season%.csv}-"
[ "$(copy_named)" != "$cached" ] || fail "redirection: another address's copy was used"
cmp -s "$(copy_named)" "www/$season" || fail "redirection: the cached copy differs"

# --- A chunked file, with no length announced, is kept when it ends with a whole line.
fetch --url "$base/chunked/$season"
expect "chunked" 0 "(4.8 kB) into $cache/${season%.csv}-"
cmp -s "$(copy_named)" "www/$season" || fail "chunked: the cached copy differs"

# --- A user's name and password in the address are sent, and never shown nor stored.
secret_url="https://kim:s3cret@127.0.0.1:$(cat port)/$season"
shown_url="https://***@127.0.0.1:$(cat port)/$season"
fetch --url "$secret_url"
expect "credentials" 0 "tabulon-capture: fetched $shown_url (4.8 kB) into $cached"
grep -q "s3cret" <<<"$message" && fail "credentials: the password was shown: $message"
fetch --url "https://kim:s3cret@127.0.0.1:1/$season"
expect "credentials, failing" 2 "cannot fetch https://***@127.0.0.1:1/$season: cannot reach"
grep -q "s3cret" <<<"$message" && fail "credentials: the password was shown: $message"
grep -rq "s3cret" "$cache" && fail "credentials: the password was stored"
[ -z "$(find "$cache" -type f ! -perm 600)" ] ||
  fail "cache files not private: $(find "$cache" -type f ! -perm 600 -printf '%m %p ')"

# --- A proxy that cannot be reached, or found, is named as the proxy (its password hidden); the
# copy held is named by the address it came from.
before=$(cache_state)
NO_PROXY= no_proxy= https_proxy="http://pk:pw@127.0.0.1:1" fetch --url "$url"
expect "proxy unreachable" 2 "cannot fetch $url: cannot reach the proxy http://***@127.0.0.1:1"
expect "proxy unreachable" 2 "; the copy fetched before from $shown_url is still in $cached"
[ "$(cache_state)" = "$before" ] || fail "proxy unreachable: the cache changed"
NO_PROXY= no_proxy= https_proxy="http://proxy.invalid:3128" fetch --url "$url"
expect "proxy not found" 2 "cannot fetch $url: cannot find the proxy http://proxy.invalid:3128"
NO_PROXY= no_proxy="example.test,127.0.0.0/8" https_proxy="http://127.0.0.1:1" fetch --url "$url"
expect "no_proxy" 0 " $cached"

# --- A transfer below the floor over its window, or past its deadline, ends and says so.
TABULON_FETCH_WINDOW=1 fetch --url "$base/stall/$season"
expect "stalled" 2 "cannot fetch $base/stall/$season: the server sent nothing for 1 second"
TABULON_FETCH_WINDOW=2 fetch --url "$base/slow/$season"
expect "too slow" 2 "cannot fetch $base/slow/$season: the transfer was slower than 10 kB/s over 2 seconds"
TABULON_FETCH_DEADLINE=2 fetch --url "$base/slow/$season"
expect "past the deadline" 2 "cannot fetch $base/slow/$season: the transfer took longer than 2 seconds"
TABULON_FETCH_DEADLINE=3600 fetch --url "$url"
expect "a deadline widened" 2 "TABULON_FETCH_DEADLINE wants a whole number of seconds from 1 to 1800"

# --- Stopped by a signal halfway: status 128 + 15, nothing of the transfer kept.
before=$(cache_state)
"$capture" --fetch --season 2026 --week 3 -o WEEK3.CAP --url "$base/slow/$season" \
  2>stderr.txt &
client=$!
for _ in $(seq 50); do
  compgen -G "$cache/.${season%.csv}-*.part-*" >/dev/null && break
  sleep 0.1
done
compgen -G "$cache/.${season%.csv}-*.part-*" >/dev/null || fail "interrupted: no transfer under way"
sleep 0.3  # some of the body in the partial file
kill -TERM "$client"
status=0
wait "$client" || status=$?
message=$(cat stderr.txt)
expect "interrupted" 143 "the fetch was interrupted; nothing was kept"
[ "$(cache_state)" = "$before" ] || fail "interrupted: the cache changed"

# --- Without XDG_CACHE_HOME the cache is ~/.cache/tabulon.
status=0
env -u XDG_CACHE_HOME "$capture" --fetch --season 2026 --week 3 -o WEEK3.CAP --url "$url" \
  2>stderr.txt || status=$?
message=$(cat stderr.txt)
expect "home cache" 0 "into $HOME/.cache/tabulon/${season%.csv}-"
[ "$(stat -c %a "$HOME/.cache/tabulon")" = 700 ] || fail "home cache: not private"

# --- The command line: what --fetch needs and refuses. WHAT | STATUS | TEXT | ARGS
options_table=(
  "no season|2|--fetch needs --season YEAR|--fetch --week 3"
  "a file as well|2|with --fetch, give no statistics file|--fetch --season 2026 --week 3 x.csv"
  "no week|2|--week N is required|--fetch --season 2026"
  "--url alone|2|--url goes with --fetch|--url $url --week 3 x.csv"
  "plain HTTP|2|--url wants an https:// address, not \"http://example.org/a.csv\"|--fetch --season 2026 --week 3 --url http://example.org/a.csv"
)
for row in "${options_table[@]}"; do
  IFS='|' read -r what want text args <<<"$row"
  read -r -a arguments <<<"$args"
  run "${arguments[@]}"
  expect "$what" "$want" "$text"
done

[ "$failures" = 0 ] && echo "PASS"
exit "$failures"
