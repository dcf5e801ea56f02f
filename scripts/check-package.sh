#!/usr/bin/env bash
# Builds the Debian package of a build folder (default build-test-release),
# unpacks it into a scratch root with dpkg -x, and checks what a user of the
# package gets: the files, the dependencies, and an installed rozideve-convert
# that converts the example into the same workbook as the build's own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-test-release}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" > cpack.log) || {
  cat "$scratch/cpack.log" >&2
  exit 1
}
deb=$(ls "$scratch"/*.deb)
root="$scratch/root"
dpkg -x "$deb" "$root"

problems=()
for f in usr/bin/rozideve usr/bin/rozideve-convert \
  usr/share/man/man1/rozideve.1 usr/share/man/man1/rozideve-convert.1 \
  usr/share/bash-completion/completions/rozideve-convert \
  usr/share/applications/rozideve.desktop usr/share/doc/rozideve/copyright usr/share/icons/hicolor/256x256/apps/rozideve.png; do
  [ -e "$root/$f" ] || problems+=("missing $f")
done

depends=$(dpkg-deb -f "$deb" Depends)
# libncl2 reads NEXUS, PHYLIP and Clustal input; dpkg-shlibdeps finds it.
for p in libgsf-1 libqt6widgets6 libqt6svg6 libc6 zlib1g libgvc6 libncl2; do
  [[ $depends == *"$p"* ]] || problems+=("Depends lacks $p: $depends")
done

# The installed program, run from the scratch root, against the build's own.
"$root/usr/bin/rozideve-convert" --id H examples/example.fasta "$scratch/installed.xls" 2> "$scratch/installed.err" ||
  problems+=("installed rozideve-convert failed: $(cat "$scratch/installed.err")")
"$build/cli/rozideve-convert" --id H examples/example.fasta "$scratch/built.xls" 2> /dev/null
cmp -s "$scratch/installed.xls" "$scratch/built.xls" || problems+=("installed and built programs write different workbooks")

# The network figure, drawn by Graphviz's plugins as the installed system
# has them: a PNG, or a message that says what is missing.
if "$root/usr/bin/rozideve-convert" --help | grep -q -- '--network'; then
  if "$root/usr/bin/rozideve-convert" --network "$scratch/network.png" examples/example.fasta "$scratch/network.xls" \
    2> "$scratch/network.err"; then
    [ "$(head -c 8 "$scratch/network.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
      problems+=("installed rozideve-convert wrote no PNG network figure")
  else
    problems+=("installed rozideve-convert could not draw the network figure: $(cat "$scratch/network.err")")
  fi
fi

for program in rozideve rozideve-convert; do
  installed=$("$root/usr/bin/$program" --version) || problems+=("$program --version failed")
  built=$(find "$build" -maxdepth 2 -type f -name "$program" -perm -u+x | head -1)
  [ "$installed" = "$("$built" --version)" ] || problems+=("$program --version differs from the build's")
done

# Every long option of the help is in the manual page and the completion.
for option in $("$root/usr/bin/rozideve-convert" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$(printf '%s' "$option" | sed 's/-/\\\\-/g')" "$root/usr/share/man/man1/rozideve-convert.1" ||
    problems+=("manual page lacks $option")
  grep -q -- "$option" "$root/usr/share/bash-completion/completions/rozideve-convert" ||
    problems+=("completion lacks $option")
done
# Both installed pages as man renders them: no warning, no text lost, and the
# version the programs and the package have.
version=$("$root/usr/bin/rozideve-convert" --version | cut -d ' ' -f 2)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  problems+=("package version $(dpkg-deb -f "$deb" Version) is not the programs' $version")
python3 tests/man/check_man_page.py --version "$version" \
  "$root/usr/share/man/man1/rozideve.1" "$root/usr/share/man/man1/rozideve-convert.1" 2> "$scratch/man.err" ||
  problems+=("manual pages: $(cat "$scratch/man.err")")

if [ ${#problems[@]} -gt 0 ]; then
  printf 'Package check: %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "Package check: $(basename "$deb") installs both programs, their pages and completion; Depends: $depends"
