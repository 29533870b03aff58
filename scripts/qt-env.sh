# Sourced by run.sh and test.sh: what Qt programs need to run here.
# Qt wants a private runtime folder; the web engine refuses to start as root with its sandbox.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/bramble-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
