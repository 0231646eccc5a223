#!/usr/bin/env bash
# Builds the Debian package with CPack from the install rules and checks it: the installed
# files under /usr owned by root, the control fields with dependencies computed from the
# program, and no error from lintian.
# shellcheck source=tests/dist/lib.sh
. "$(dirname "$0")/lib.sh"

scratch_folder
cpack -G DEB --config "$ZOK_BUILD/CPackConfig.cmake" -B "$SCRATCH" >/dev/null
packages=("$SCRATCH"/zok_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || { fail "cpack made no single zok_*.deb"; finish; }
deb=${packages[0]}
echo "package: $(basename "$deb")"

# dpkg-deb -c: permissions, owner, size, date, time, path.
contents=$(dpkg-deb -c "$deb")
packaged_files() {
    awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sed 's|^\./usr/||' | LC_ALL=C sort
}
check "the package holds exactly the installed files under /usr" diff -u "$EXPECTED_FILES" <(packaged_files)
check "every entry belongs to root" test -z "$(awk '$2 != "root/root"' <<<"$contents")"
check "the program is mode 755" grep -Eq '^-rwxr-xr-x .* \./usr/bin/zok$' <<<"$contents"

field() {
    dpkg-deb -f "$deb" "$1"
}
check "package name and version" test "$(field Package) $(field Version)" = "zok 1.00"
for name in Maintainer Section Description; do
    check "control field $name is set" test -n "$(field "$name")"
done
check "the description has a long part" test "$(field Description | wc -l)" -gt 1
# says_what_happens_at_zero: the alarm sound, the explosion window and the notification.
says_what_happens_at_zero() {
    local description
    description=$(field Description | tr -s ' \n' ' ')
    echo "$description"
    grep -q "alarm sound" <<<"$description" && grep -q "explosion window" <<<"$description" &&
        grep -q "notification" <<<"$description" && ! grep -qi "beep" <<<"$description"
}
check "the description says what happens at zero" says_what_happens_at_zero

# Placeholder addresses, which reach no one: example domains and the like, in the control
# fields and in every packaged file, the program among them.
placeholder_addresses() {
    local found
    dpkg-deb -R "$deb" "$SCRATCH/unpacked"
    find "$SCRATCH/unpacked" -name '*.gz' -exec gunzip {} +
    found=$(grep -raoE "[A-Za-z0-9.-]*(example\.(org|com|net)|@example|@localhost)[A-Za-z0-9./-]*" "$SCRATCH/unpacked" || true)
    echo "$found"
    [ -z "$found" ]
}
check "no placeholder address in the package" placeholder_addresses
check "dependencies computed from the program include Qt Widgets" grep -q 'libqt6widgets6' <<<"$(field Depends)"
check "the Japanese font is a dependency" grep -q 'fonts-ipafont-gothic' <<<"$(field Depends)"
check "the alarm's sound library is a dependency computed from the program" grep -q 'libcanberra0' <<<"$(field Depends)"
check "the sound theme is recommended" grep -q 'sound-theme-freedesktop' <<<"$(field Recommends)"

# Lintian says so when it runs as root; that line is no finding.
lintian_output=$(lintian --display-info "$deb" 2>&1 | grep -v '^running with root privileges' || true)
echo "lintian:"
echo "${lintian_output:-(nothing)}"
# The package's maintainer is whoever builds it: DEBFULLNAME and DEBEMAIL, else the building
# account at this machine, whose address lintian rightly finds no public one (root, a host
# without a domain). Those findings are about the builder, not the package.
builder_findings='bogus-mail-host|bogus-mail-host-in-debian-changelog|root-in-contact'
errors=$(grep '^E:' <<<"$lintian_output" || true)
if [ -z "${DEBEMAIL:-}" ]; then
    errors=$(grep -vE "^E: zok: ($builder_findings) " <<<"$errors" || true)
fi
check "lintian reports no error" test -z "$errors"

finish
