#!/usr/bin/env bash
# Writes the Debian changelog of the package from CHANGELOG.md: every
# "## <version> (<date>)" heading becomes an entry released by the
# maintainer, every "- " item a "  * " change. The output file is rewritten
# only when its text changes, so the build redoes nothing else.
# Usage: debian_changelog.sh <CHANGELOG.md> <package> <maintainer> <output>
set -euo pipefail
changes=$1
package=$2
maintainer=$3
output=$4

entry_end() {
    printf '\n -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$1")"
}

{
    date=
    while IFS= read -r line; do
        if [[ $line =~ ^##\ ([^ ]+)\ \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$ ]]; then
            [ -z "$date" ] || { entry_end "$date"; echo; }
            date=${BASH_REMATCH[2]}
            printf '%s (%s) unstable; urgency=medium\n\n' \
                "$package" "${BASH_REMATCH[1]}"
        elif [ -n "$date" ] && [[ $line == "- "* ]]; then
            printf '  * %s\n' "${line#- }"
        elif [ -n "$date" ] && [[ $line == "  "* ]]; then
            printf '    %s\n' "${line#  }"
        fi
    done <"$changes"
    [ -n "$date" ] || { echo "$changes: no \"## <version> (<date>)\" entry" >&2; exit 1; }
    entry_end "$date"
} >"$output.new"
if cmp -s "$output.new" "$output"; then rm "$output.new"; else mv "$output.new" "$output"; fi
