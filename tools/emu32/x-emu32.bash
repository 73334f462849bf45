# The 32-bit emulator's part of ./x, which sources this file: the guest's own
# road through ./x, the kept Wine prefix, and CI's part of the win32 tests.
# shellcheck shell=bash
# Where this machine cannot run 32-bit x86 programs, the win32 configuration's
# programs run inside a full-system emulator (tools/emu32/emu32): a guest with a
# kernel that runs them, the host's root read-only with Wine's i386 half laid
# over it, and a tmpfs on top.  The host builds; the guest runs ./x itself
# (QOR_EMU32_GUEST=1), where the probe finds that 32-bit programs run, so that
# the prefix, the sample images, Wine, the display and CTest are made as on any
# machine that runs them.
PACKAGES_EMU32=(
  "qemu-system-x86:/usr/bin/qemu-system-x86_64"
  "busybox-static:/bin/busybox"
  "zstd:/usr/bin/zstd"
)

in_emu32_guest() { [ "${QOR_EMU32_GUEST:-0}" = 1 ]; }

# The emulator is a 64-bit x86 guest: it needs a 64-bit x86 host (and is never nested).
uses_emu32() { ! in_emu32_guest && [ "$(uname -m)" = x86_64 ]; }

# Everything runs 5-10 times slower in the emulator, and slower still on a
# busy machine: the CTest limits of a configuration that runs there (600 s a
# program elsewhere), and the tests' own waits for other processes, are four
# times the usual ones; the assertions do not change.
test_timeout_factor() {
  if [ "$1" = win32 ] && ! runs_32bit && uses_emu32; then echo 4; else echo 1; fi
}

# In the guest nothing is compiled: the host built the tree (with the emulator's
# time limits), and only the sample images, which a program of the
# configuration writes, are made here.
emu32_guest_build() {
  say "writing the sample images of $1 (the host built the rest)"
  cmake --build "$BUILD_ROOT/$1" --target sample_image -- -j"${QOR_JOBS:-$(nproc)}"
}

# Installs and makes what the emulator needs, where win32 is to run in it.
emu32_setup() {
  if runs_32bit || ! uses_emu32; then return 0; fi
  install_packages "${PACKAGES_EMU32[@]}"
  "$ROOT/tools/emu32/emu32" setup
}

# Runs ./x with the given arguments in the guest.  The guest's own answer to
# whether 32-bit programs run is found there, not taken from this machine's cache,
# and QOR_NO_32BIT, which stands for this machine, is not handed on.
emu32_run() {
  local rc=0
  (unset QOR_NO_32BIT; QOR_EMU32_STATE=$(emu32_state_dir) \
     "$ROOT/tools/emu32/emu32" run env QOR_CACHE_DIR=/tmp/qor-cache "$ROOT/x" "$@") || rc=$?
  emu32_unpack_prefix
  return $rc
}

# Making the Wine prefix takes minutes in the emulator, so the one the guest
# made is kept on the host: the guest writes it into its state folder
# (/run/emu32-state, a folder of the emulator's cache) as an archive, the host
# unpacks it there after the run, and the next guest lays a tmpfs over the
# unpacked prefix instead of making one, as long as it was made for the same
# prefix folder and Wine.  The prefix's own markers then decide, as anywhere,
# whether anything is made again; a prefix that changed is kept anew.
EMU32_STATE=/run/emu32-state

# The host's folder behind it: one for each Wine prefix the host names, so
# that runs of other checkouts or prefixes at the same time each write and
# unpack their own archive instead of each other's, and each keeps its own.
emu32_state_dir() {
  echo "$CACHE_DIR/emu32/state/$(printf '%s' "$WINEPREFIX" | sha1sum | cut -c1-16)"
}

emu32_prefix_origin() { echo "$WINEPREFIX; $(wine --version 2>/dev/null)"; }
emu32_prefix_key() {
  echo "$(emu32_prefix_origin); $(cat "$WINEPREFIX/.qor-prefix" "$WINEPREFIX/.qor-fonts" "$WINEPREFIX/.qor-windows" \
    "$WINEPREFIX/.qor-emu32" 2>/dev/null | tr '\n' ' ')"
}

# Wine starts its RPC service (which COM needs) and its desktop process (which
# every window needs) when a program first asks for them, with short waits: a
# service start waits 3 s at most for the services starting before it and 10 s
# (ServicesPipeTimeout, a text in milliseconds) for its own process, and a
# program waits 10 s for its desktop process.  In the emulator, with as many
# tests starting at once as it has processors, these waits run out: COM then
# fails ("Failed to start RpcSs service"), and a program whose desktop came too
# late has no window driver for its whole life ("The explorer process failed to
# start").  So the guest's prefix gives a service process five minutes, and
# before the tests the guest starts the RPC service and the desktop and keeps a
# program on the desktop for the whole run (a desktop closes a second after its
# last program leaves), so that it is never started again between two tests.
EMU32_SERVICES_PIPE_TIMEOUT=300000

emu32_prefix_settings() {
  prefix_setting .qor-emu32 "services pipe timeout $EMU32_SERVICES_PIPE_TIMEOUT" \
    'HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control' ServicesPipeTimeout "$EMU32_SERVICES_PIPE_TIMEOUT"
}

emu32_wine() { prefix_wine "$@" </dev/null 2>/dev/null; }

# The registry keys of the desktops whose process is up: each names its window driver.
emu32_desktops() {
  emu32_wine reg query 'HKLM\System\CurrentControlSet\Control\Video' /s |
    awk '/^HKEY_/ { key = $0 } /GraphicsDriver/ { print key }' | sort
}

emu32_start_desktop() {
  local started=$SECONDS i out before
  # Wine starts services one at a time, and a start asked for meanwhile waits
  # 3 s at most for its turn, so the RPC service is asked for until it runs.
  for i in $(seq 10); do
    out=$(emu32_wine net start rpcss) || true
    case "$out" in *successfully* | *already*) break ;; esac
    sleep 5
  done
  [ -n "${DISPLAY:-}" ] || return 0
  before=" $(emu32_desktops | tr '\n' ' ') "
  emu32_wine explorer.exe /desktop >/dev/null &
  # A console program stays on the desktop while its input, a pipe, stays open.
  sleep infinity 2>/dev/null | prefix_wine cmd >/dev/null 2>&1 &
  local key
  for i in $(seq 100); do
    for key in $(emu32_desktops); do
      case "$before" in
        *" $key "*) ;;
        *) say "emu32: Wine's RPC service and desktop up after $((SECONDS - started)) s"; return 0 ;;
      esac
    done
    sleep 2
  done
  say "emu32: Wine's desktop did not come up; window tests will fail"
}

# The guest's prefix always lies over the host's folder of that name: either the
# kept one or, where none is kept or it cannot be laid, an empty one made anew.
# The host's own prefix under it is live (the host's tests run beside the
# guest's), so the guest never reads it nor removes anything through it.
emu32_restore_prefix() {
  local kept=$EMU32_STATE/prefix key=$EMU32_STATE/prefix.key layer=/tmp/emu32-prefix
  mkdir -p "$layer/upper" "$layer/work" "$WINEPREFIX"
  if [ -d "$kept" ] && [ -f "$key" ] && [ "$(head -1 "$key")" = "$(emu32_prefix_origin)" ] &&
     mount -t overlay -o "lowerdir=$kept,upperdir=$layer/upper,workdir=$layer/work" overlay "$WINEPREFIX"; then
    return 0
  fi
  mount -t tmpfs -o mode=0755 tmpfs "$WINEPREFIX"
}

emu32_save_prefix() {
  local key=$EMU32_STATE/prefix.key
  [ -d "$EMU32_STATE" ] || return 0
  [ -d "$EMU32_STATE/prefix" ] && [ "$(tail -1 "$key" 2>/dev/null)" = "$(emu32_prefix_key)" ] && return 0
  "$WINESERVER" -w </dev/null >/dev/null 2>&1 || true
  rm -f "$key"
  tar -c -C "$WINEPREFIX" . | zstd -q -1 -T0 >"$EMU32_STATE/prefix.tar.zst.new" &&
    mv "$EMU32_STATE/prefix.tar.zst.new" "$EMU32_STATE/prefix.tar.zst" &&
    { emu32_prefix_origin; emu32_prefix_key; } >"$key.new"
}

# On the host, after a run: a prefix the guest wrote is unpacked for the next one.
emu32_unpack_prefix() {
  local state
  state=$(emu32_state_dir)
  [ -f "$state/prefix.tar.zst" ] && [ -f "$state/prefix.key.new" ] || return 0
  rm -rf "$state/prefix" "$state/prefix.key"
  mkdir -p "$state/prefix"
  if zstd -qdc "$state/prefix.tar.zst" | tar -x -C "$state/prefix"; then
    mv "$state/prefix.key.new" "$state/prefix.key"
  else
    rm -rf "$state/prefix" "$state/prefix.key.new"
  fi
  rm -f "$state/prefix.tar.zst"
}

# What CI (CI=1, a plain ./x test) runs of the win32 suite in the emulator: a
# fixed part that covers every library's 32-bit layouts and calling conventions
# across its DLL boundary (the whole suite does not fit CI's time on a machine
# of two processors; ./x test win32 always runs all of it).
EMU32_CI_TESTS=(
  include_layout_tests isa_tests
  tolva_rdiconv_tests tolva_target_tests tolva_points_tests tolva_values_tests tolva_expressions_tests
  tolva_services_tests testkit_sample_tests own_frames_tests
  skiv_memory_tests skiv_cached_sample_tests
  kyn_model_tests kyn_skiv_tests kyn_nosup_skiv_tests kynv2_skiv_tests
  kyn_dbgctl_tests kyn_nosup_dbgctl_tests kynv2_dbgctl_tests
  quillet_tests vyx_session_format_tests
  tev3list_list_window_tests
  # One program for each windowed library whose records cross a boundary in
  # their 32-bit layouts, the headless one where the library has one: the
  # framework, the display-format control, the view controls, the target
  # objects, the site manager, the router, the action points, automation and
  # the shell's logic and source views.
  framework_tests generic_edm_tests views_base_model_tests
  vyx_objects_tests vyx_siteman_tests vyx_router_engine_tests vyx_actionpoints_tests
  vyx_automation_base_tests vyx_automation_model_tests
  vyx_shell_logic_tests vyx_views_tests
)

# Whether a run tests only CI's part of win32: a plain ./x test in CI (picked is
# what ./x test was asked for, then its CTest arguments) on a machine whose
# win32 programs run in the emulator.
emu32_ci_part() {
  local picked=$1
  shift
  [ "${CI:-0}" = 1 ] && [ "$picked" != win32 ] && [ $# = 0 ] && ! runs_32bit && uses_emu32
}

# ./x test win32 in the emulator; picked is what ./x test was asked for (win32, or all).
emu32_test() {
  local picked=$1
  shift
  if emu32_ci_part "$picked" "$@"; then
    say "testing win32 in the 32-bit emulator: CI's part of the suite (./x test win32 runs all of it)"
    emu32_run test win32 -R "^($(IFS='|'; echo "${EMU32_CI_TESTS[*]}"))\$"
  else
    say "testing win32 in the 32-bit emulator"
    emu32_run test win32 "$@"
  fi
}
