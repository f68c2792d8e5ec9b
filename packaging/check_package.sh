#!/usr/bin/env bash
# Checks a built Debian package as a school's machine would meet it: the
# files are where the layout says, lintian finds no error or warning, the
# desktop entries and AppStream data are valid, and the programs unpacked
# into a scratch root start and work on the installed examples.
#   packaging/check_package.sh build/package/kubel_<version>_<arch>.deb <version>
set -euo pipefail
deb=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
fail() { echo "check_package: $*" >&2; exit 1; }

listing=$(dpkg-deb -c "$deb")
for file in usr/bin/tovk usr/bin/tovk-run usr/bin/tovk-record usr/bin/korvel usr/bin/kubel-sim usr/bin/kubel-setup \
            usr/share/kubel/korvel.tab usr/share/kubel/examples/korvel/AMPEL.KOR \
            usr/share/kubel/examples/tovk/ZAEHLER.TVK \
            usr/share/applications/de.kubel.tovk.desktop usr/share/applications/de.kubel.korvel.desktop \
            usr/share/icons/hicolor/48x48/apps/de.kubel.tovk.png usr/share/metainfo/de.kubel.tovk.metainfo.xml \
            usr/share/doc/kubel/copyright usr/share/doc/kubel/changelog.Debian.gz; do
  grep -q " \./$file\$" <<<"$listing" || fail "$file is missing from the package"
done

for size in 16 24 32 48 64 128 256; do
  for icon in de.kubel.tovk de.kubel.korvel; do
    file=usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    grep -q " \./$file\$" <<<"$listing" || fail "$file is missing from the package"
  done
done
for file in usr/share/icons/hicolor/scalable/apps/de.kubel.tovk.svg usr/share/icons/hicolor/scalable/apps/de.kubel.korvel.svg \
            lib/udev/rules.d/70-kubel-usb-serial.rules usr/share/doc/kubel/README.md usr/share/doc/kubel/README.Debian \
            usr/share/bash-completion/completions/tovk-record usr/share/bash-completion/completions/korvel; do
  grep -q " \./$file\$" <<<"$listing" || fail "$file is missing from the package"
done

# The German manual pages, and links to them as the default pages (there
# are no others).
for page in man1/tovk.1 man1/tovk-run.1 man1/tovk-record.1 man1/korvel.1 man1/kubel-sim.1 man1/kubel-setup.1 \
            man5/TOVKUB.INI.5 man5/tvk.5 man5/korvel.tab.5; do
  grep -q " \./usr/share/man/de/$page\.gz\$" <<<"$listing" || fail "usr/share/man/de/$page.gz is missing from the package"
  grep -q " \./usr/share/man/$page\.gz -> \.\./de/$page\.gz\$" <<<"$listing" ||
    fail "usr/share/man/$page.gz is no link to the German page"
done

# The site's settings are a conffile: dpkg keeps the administrator's changes.
grep -q " \./etc/kubel/TOVKUB.INI\$" <<<"$listing" || fail "etc/kubel/TOVKUB.INI is missing from the package"
dpkg-deb -I "$deb" conffiles | grep -qx /etc/kubel/TOVKUB.INI || fail "/etc/kubel/TOVKUB.INI is no conffile"

lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "a desktop entry is not valid"
for size in 16 24 32 48 64 128 256; do
  for icon in de.kubel.tovk de.kubel.korvel; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not $size pixels square"
  done
done
for svg in "$root"/usr/share/icons/hicolor/scalable/apps/*.svg; do
  { xmllint --noout "$svg" && grep -q '<svg ' "$svg"; } || fail "$svg is not an SVG picture"
done
# The udev rule as udev would read it: every line a list of KEY op "value".
rule_line='^[[:space:]]*[A-Z]+(\{[A-Za-z0-9_]+\})?[[:space:]]*(==|!=|\+=|=)[[:space:]]*"[^"]*"([[:space:]]*,[[:space:]]*[A-Z]+(\{[A-Za-z0-9_]+\})?[[:space:]]*(==|!=|\+=|=)[[:space:]]*"[^"]*")*[[:space:]]*$'
grep -vE '^[[:space:]]*(#|$)' "$root/lib/udev/rules.d/70-kubel-usb-serial.rules" | grep -vE "$rule_line" &&
  fail "the udev rule has lines udev cannot read"
# Every manual page renders without a troff warning, also in the C locale.
for page in "$root"/usr/share/man/de/*/*.gz "$root"/usr/share/man/man*/*.gz; do
  warnings=$(LC_ALL=C man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot show $page"
  [ -z "$warnings" ] || fail "$page has troff warnings: $warnings"
done
bash -n "$root/usr/share/bash-completion/completions/tovk" || fail "the bash completion does not parse"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.xml >/dev/null || fail "the AppStream data are not valid"

for program in tovk tovk-run tovk-record korvel kubel-sim kubel-setup; do
  expected="$program $version"
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version) || fail "$program --version failed"
  [ "$got" = "$expected" ] || fail "$program --version said \"$got\", not \"$expected\""
done

# korvel on a copy of the installed examples, as a pupil starts out.
work=$scratch/work
cp -r "$root/usr/share/kubel/examples/korvel" "$work"
for source in AMPEL.KOR BLINKER.KOR TASTER.KOR; do
  (cd "$work" && "$root/usr/bin/korvel" --compile "$source" >"$scratch/out.txt") ||
    fail "korvel --compile $source on the installed examples failed"
done
# A source alone in a folder: the installed korvel.tab stands in, and says so.
mkdir "$scratch/alone"
cp "$root/usr/share/kubel/examples/korvel/AMPEL.KOR" "$scratch/alone/"
(cd "$scratch/alone" && "$root/usr/bin/korvel" --compile AMPEL.KOR >"$scratch/out.txt" 2>"$scratch/err.txt") ||
  fail "korvel --compile without a korvel.tab in the folder failed: $(cat "$scratch/err.txt")"
grep -q "usr/share/kubel/korvel.tab" "$scratch/err.txt" || fail "korvel did not say that it took the installed table"
# tovk-run on an installed example, in the simulation.
"$root/usr/bin/tovk-run" --simulate --no-delay --settings "$scratch/TOVKUB.INI" \
  "$root/usr/share/kubel/examples/tovk/ZAEHLER.TVK" </dev/null >"$scratch/run.txt" || fail "tovk-run on ZAEHLER.TVK failed"
[ -s "$scratch/run.txt" ] || fail "tovk-run wrote no results for ZAEHLER.TVK"
# tovk-record for a second, in the simulation.
"$root/usr/bin/tovk-record" --simulate --seconds 1 --settings "$scratch/TOVKUB.INI" \
  --output "$scratch/record.csv" 2>/dev/null || fail "tovk-record in the simulation failed"
[ "$(wc -l <"$scratch/record.csv")" -gt 10 ] || fail "tovk-record wrote too few rows"
echo "check_package: $deb is good"
