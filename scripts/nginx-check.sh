#!/usr/bin/env bash
# End to end behind real nginx (on demand, and in `scripts/package.sh --check`): the sample site
# server/deploy/nginx-bramble.conf with a self-signed certificate on 127.0.0.1, in front of
# bramble-server. Checks with curl: documents and media served by nginx from the data folder
# (ranges), the scripts and healthz passed on, body limits, the mail limit per forwarded client
# (clients on 127.0.0.2 and 127.0.0.3). Then the app's end-to-end suites through nginx over https:
# the content update and the vote (e2e/tst_online), the message and the photo (tst_online,
# tst_photosend), a video played through the proxy (tst_watch).
# The certificate is trusted system-wide while the check runs (the app's requests verify it) and
# removed at the end. With --debs the packages are installed first (apt) and their server and
# sample site are used, and the installed app is started from /usr up to its menu.
# Usage: scripts/nginx-check.sh [--build DIR] [--debs APP.deb SERVER.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build debs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --debs) debs=("$2" "$3"); shift 3 ;;
    *) echo "usage: $0 [--build DIR] [--debs APP.deb SERVER.deb]" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
scripts/deps.sh --package >/dev/null
[ "$(id -u)" -eq 0 ] || { echo "nginx-check: run as root (it trusts a certificate system-wide)" >&2; exit 1; }

work=$(mktemp -d)
chmod 0755 "$work"
anchor=/usr/local/share/ca-certificates/bramble-nginx-check.crt
server_pid="" nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  if [ -f "$anchor" ]; then rm -f "$anchor"; update-ca-certificates >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/server.log "$work"/nginx/error.log; do [ -f "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" | tail -20; done
  exit 1
}
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

server_bin="$build/server/bramble-server"
site="$root/server/deploy/nginx-bramble.conf"
if [ ${#debs[@]} -eq 2 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$(realpath "${debs[0]}")" "$(realpath "${debs[1]}")" >/dev/null
  server_bin=/usr/bin/bramble-server
  site=/usr/share/bramble-server/deploy/nginx-bramble.conf
  getent passwd bramble-server >/dev/null || fail "the package made no bramble-server user"
  [ -f /lib/systemd/system/bramble-server.service ] || fail "no unit installed"
  [ "$(stat -c %a /etc/bramble-server/environment)" = 600 ] || fail "the environment file is not root's only"
  systemd-analyze verify /lib/systemd/system/bramble-server.service || fail "the installed unit does not verify"
  [ -f /usr/share/applications/cymru.bramble.Bramble.desktop ] || fail "no desktop entry installed"
  # The installed app from /usr, with the build folder hidden, up to its menu.
  out=$(cd / && BRAMBLE_STORAGE="$work/app-storage" BRAMBLE_SCREEN=800x480 BRAMBLE_QUIT_AT=menu \
        QT_QPA_PLATFORM=offscreen BRAMBLE_NO_WEBVIEW=1 timeout 120 unshare --mount --propagation private \
        sh -c 'mount -t tmpfs hidden "$0" && exec /usr/bin/bramble' "$build" 2>&1) || fail "the installed app: $out"
  printf '%s\n' "$out" | grep -q "MenuScreen" || fail "the installed app did not reach the menu: $out"
  # The service's command as the unit runs it (the service manager may not run here): its user,
  # a data folder of its own, healthz, and a graceful stop on SIGTERM.
  install -d -o bramble-server -g bramble-server "$work/service"
  setpriv --reuid bramble-server --regid bramble-server --init-groups -- /usr/bin/bramble-server serve --data "$work/service/data" --port 0 --quiet \
    >"$work/service.log" 2>&1 &
  service_pid=$!
  for _ in $(seq 1 100); do grep -q "listening on" "$work/service.log" && break; sleep 0.1; done
  port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\)\/.*/\1/p' "$work/service.log")
  [ "$(curl -sS --max-time 10 "http://127.0.0.1:$port/app/healthz")" = ok ] || fail "the service user's server: $(cat "$work/service.log")"
  kill -TERM "$service_pid"
  wait "$service_pid" || fail "the server did not stop cleanly on SIGTERM"
  echo "[ nginx-check ] packages installed: user, unit, environment file, desktop entry; the app from /usr reaches its menu; the server runs as its user and stops on SIGTERM"
fi

# A certificate for 127.0.0.1, trusted for the run.
mkdir -p "$work/tls"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "subjectAltName=IP:127.0.0.1" \
  -keyout "$work/tls/key.pem" -out "$work/tls/cert.pem" 2>/dev/null
cp "$work/tls/cert.pem" "$anchor"
update-ca-certificates >/dev/null 2>&1

# The server, then nginx with the sample site rewritten for loopback.
np=$(free_port)
mkdir -p "$work/data"
"$server_bin" serve --data "$work/data" --port 0 --quiet --mail-limit 2 \
  --public-url "https://127.0.0.1:$np/app/" --trusted-proxy 127.0.0.1 >"$work/server.log" 2>&1 &
server_pid=$!
sp=""
for _ in $(seq 1 100); do
  sp=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\)\/.*/\1/p' "$work/server.log")
  [ -n "$sp" ] && break
  sleep 0.1
done
[ -n "$sp" ] || fail "the server did not listen"
chmod -R a+rX "$work/data/publish" "$work/data/media"
mkdir -p "$work/nginx"
python3 - "$site" "$np" "$sp" "$work/data" "$work/tls" >"$work/nginx/site.conf" <<'PY'
import re, sys
site, port, upstream, data, tls = sys.argv[1:]
s = re.sub(r"(?m)^\s*#.*\n", "", open(site).read())
s = re.sub(r"server \{\s*listen 80;.*?\n\}\n", "", s, flags=re.S)
s = re.sub(r"\n\s*listen \[::\]:\d+[^\n]*", "", s)
s = s.replace("listen 443 ssl http2;", f"listen 127.0.0.1:{port} ssl http2;")
s = s.replace("server 127.0.0.1:8080;", f"server 127.0.0.1:{upstream};")
s = s.replace("/var/lib/bramble-server", data)
s = s.replace("/etc/ssl/certs/bramble.example.org.pem", tls + "/cert.pem")
s = s.replace("/etc/ssl/private/bramble.example.org.key", tls + "/key.pem")
assert ":8080" not in s and "listen 80" not in s and "/var/lib" not in s
print(s)
PY
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events {}
http {
  access_log $work/nginx/access.log;
  client_body_temp_path $work/nginx/body; proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fcgi; uwsgi_temp_path $work/nginx/uwsgi; scgi_temp_path $work/nginx/scgi;
  include $work/nginx/site.conf;
}
CONF
/usr/sbin/nginx -t -q -p "$work/nginx" -c "$work/nginx/nginx.conf" || fail "nginx -t refuses the sample site"
/usr/sbin/nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
nginx_pid=$!
base="https://127.0.0.1:$np/app"
for _ in $(seq 1 100); do curl -s --cacert "$work/tls/cert.pem" -o /dev/null "$base/healthz" && break; sleep 0.1; done

c() { curl -sS --max-time 20 --cacert "$work/tls/cert.pem" "$@"; }
[ "$(c "$base/healthz")" = ok ] || fail "healthz through nginx"
c -D "$work/h" -o "$work/versions.xml" "$base/xml/versions.xml"
cmp -s "$work/versions.xml" "$work/data/publish/versions.xml" || fail "versions.xml through nginx is not the published one"
grep -qi '^cache-control: no-cache' "$work/h" || fail "no Cache-Control on a document"
grep -qi '^content-type: text/xml; charset=utf-8' "$work/h" || fail "a document is not text/xml"
feed=$(c "$base/vimeo/video_list.php")
media=$(printf '%s' "$feed" | sed -n 's/.*"media_url": *"\([^"]*\)".*/\1/p' | head -1)
case "$media" in "$base/media/"*) ;; *) fail "the feed's media address is not behind nginx: $media" ;; esac
code=$(c -o "$work/part" -D "$work/h" -w '%{http_code}' -r 100-199 "$media")
[ "$code" = 206 ] && [ "$(stat -c %s "$work/part")" = 100 ] || fail "a range of $media: $code"
grep -qi '^content-range: bytes 100-199/' "$work/h" || fail "no Content-Range"
[ "$(c -o /dev/null -w '%{http_code}' "$base/media/no_such_file.webm")" = 404 ] || fail "a missing media file"
[ "$(c -d 'answer=N%C3%B4l+y+b%C3%AAl' "$base/wufoo/wufoo_submit.php")" = 1 ] || fail "a vote through nginx"
echo "[ nginx-check ] documents and media from the data folder (ranges), healthz, a vote"

# Bodies past the server's limits are refused by nginx already.
head -c 2700000 /dev/zero >"$work/big"
[ "$(c -o /dev/null -w '%{http_code}' -F "Filedata=@$work/big;filename=a.jpg" "$base/php/upload.php")" = 413 ] || fail "upload over the limit"
[ "$(c -o /dev/null -w '%{http_code}' --data-binary @<(head -c 70000 /dev/zero) "$base/php/send.php")" = 413 ] || fail "mail form over 64 KB"
[ "$(c -o /dev/null -w '%{http_code}' --data-binary @<(head -c 9000 /dev/zero) "$base/wufoo/wufoo_submit.php")" = 413 ] || fail "vote over 8 KB"
echo "[ nginx-check ] bodies over the limits: 413"

# The mail limit (2 an hour here) counts each client behind the proxy, not the proxy.
mail() {
  c --interface "$1" -o /dev/null -w '%{http_code}' --data-urlencode to_email=friend@example.org \
    --data-urlencode from_email=child@example.org --data-urlencode message=Helo --data-urlencode subject=Bramble \
    --data-urlencode attachment= --data-urlencode include_glimmet= "$base/php/send.php"
}
[ "$(mail 127.0.0.2)$(mail 127.0.0.2)$(mail 127.0.0.2)" = 200200429 ] || fail "the limit for the client on 127.0.0.2"
[ "$(mail 127.0.0.3)" = 200 ] || fail "a second client was limited by the first one's mail"
echo "[ nginx-check ] mail limit per forwarded client"
kill "$nginx_pid" "$server_pid"; wait "$nginx_pid" "$server_pid" 2>/dev/null || true; nginx_pid="" server_pid=""

# The app through nginx over https.
. scripts/qt-env.sh
(cd "$build" && BRAMBLE_E2E_NGINX="$work/tls" xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --output-on-failure -R '^e2e/tst_(online|photosend|watch)$') || fail "the app's end-to-end suites through nginx"
echo "[ nginx-check ] the app through nginx: update, vote, message, photo, video"
echo "nginx-check: all passed"
