#!/usr/bin/env bash
# The DOSBox tests: DOCREADER.COM run on four emulated PCs (svga_s3, ega, cga,
# hercules) under the key feeder and the ready printer, compared with the
# host build's run of the same scenarios (tests/dos/scenarios.txt).
#
#   tests/dos/run_dosbox_tests.sh HOST_BUILD DOS_BUILD
#
# HOST_BUILD holds dos_scenarios, DOS_BUILD holds DOCREADER.COM; the work
# goes to DOS_BUILD/dosbox-tests. The machines run in parallel. A machine
# with a full-disk scenario gets drive D:, a 360 KB floppy image (made with
# mtools) with room for 2 KB only.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
host_build=$(cd "$1" && pwd)
dos_build=$(cd "$2" && pwd)
work="$dos_build/dosbox-tests"
machines=(svga_s3 ega cga hercules)
# A machine whose DOSBox has not ended by then has a reader waiting for ever.
limit_seconds=100

rm -rf "$work"
mkdir -p "$work/bin"
nasm -f bin -I "$here/" -o "$work/bin/FEEDKEYS.COM" "$here/feeder.asm"
nasm -f bin -I "$here/" -o "$work/bin/PRN17.COM" "$here/printer.asm"
nasm -f bin -I "$here/" -o "$work/bin/STARTPC.COM" "$here/startpc.asm"

full_disk_image() {
  local image=$1
  rm -f "$image"
  mformat -C -i "$image" -f 360 ::
  local free
  free=$(mdir -i "$image" :: | awk '/bytes free/ { gsub(/[^0-9]/, ""); print }')
  head -c $((free - 2048)) /dev/zero >"$image.filler"
  mcopy -i "$image" "$image.filler" ::FILLER.BIN
  rm -f "$image.filler"
}

for machine in "${machines[@]}"; do
  "$host_build/dos_scenarios" prepare "$here/scenarios.txt" "$machine" \
    "$dos_build/DOCREADER.COM" "$work/$machine" "$work/$machine-host"
  # DOS names have eight characters before the dot.
  cp "$dos_build/DOCREADER.COM" "$work/$machine/DOCREAD.COM"
  cp "$work/bin/FEEDKEYS.COM" "$work/bin/PRN17.COM" "$work/bin/STARTPC.COM" "$work/$machine/"
  if grep -q '^imgmount' "$work/$machine/dosbox.conf"; then
    full_disk_image "$work/$machine/FULL.IMG"
  fi
done

pids=()
for machine in "${machines[@]}"; do
  (cd "$work/$machine" &&
   HOME="$work/$machine" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     timeout "$limit_seconds" dosbox -conf dosbox.conf -exit </dev/null >dosbox.log 2>&1 ||
     echo "dosbox on $machine ended with status $?" >>dosbox.log) &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid"
done

status=0
for machine in "${machines[@]}"; do
  "$host_build/dos_scenarios" check "$here/scenarios.txt" "$machine" \
    "$work/$machine" "$work/$machine-host" | tee -a "$work/results.txt"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done
passed=$(grep -c '^ok ' "$work/results.txt" || true)
failed=$(grep -c '^FAIL ' "$work/results.txt" || true)
echo "DOSBox: $passed passed, $failed failed"
[ "$failed" -eq 0 ] || status=1
exit $status
