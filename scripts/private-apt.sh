# Sourced, not run: apt-get through a private configuration, for packages from
# another Debian suite or source packages the machine's sources do not list.
# The machine's own apt sources are never touched: each private configuration
# keeps its sources list, package lists and cache in a folder of the project's
# cache, and the archive address and keyring are read from the machine's
# bookworm entry so that nothing site-specific is written into the repository.

MORVANE_CACHE_ROOT="${MORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvane}"

# Prints "URI KEYRING" of the first bookworm entry in the machine's apt sources,
# whether it is written in the one-line or in the deb822 format.
find_bookworm_source() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -r "$f" ]] || continue
        awk '
            /^[[:space:]]*#/ { next }
            $1 == "deb" {
                keyring = ""; i = 2
                if ($2 ~ /^\[/) {
                    opts = ""
                    for (; i <= NF; i++) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } }
                    if (match(opts, /signed-by=[^] ]+/)) keyring = substr(opts, RSTART + 10, RLENGTH - 10)
                }
                uri = $i; suite = $(i + 1)
                if (suite == "bookworm") { print uri, keyring; exit }
            }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -r "$f" ]] || continue
        awk '
            function flush() {
                if (suites ~ /(^| )bookworm( |$)/ && uri != "" && !done) { print uri, keyring; done = 1 }
                uri = ""; suites = ""; keyring = ""
            }
            /^[[:space:]]*$/ { flush(); next }
            /^[[:space:]]*#/ { next }
            tolower($1) == "uris:"      { uri = $2 }
            tolower($1) == "suites:"    { $1 = ""; suites = $0 }
            tolower($1) == "signed-by:" { keyring = $2 }
            END { flush() }' "$f"
    done
}

# Sets up the private configuration in the cache folder NAME for one entry,
# "deb" or "deb-src" of SUITE's main component, and reads its package lists.
# Afterwards "${PRIVATE_APT_OPTS[@]}" makes apt-get and apt-cache use it.
private_apt_update() {
    local name="$1" type="$2" suite="$3"
    local uri keyring
    read -r uri keyring < <(find_bookworm_source | head -n 1) || true
    if [[ -z "${uri:-}" ]]; then
        echo "private-apt: no bookworm entry found in the machine's apt sources" >&2
        return 1
    fi

    local dir="$MORVANE_CACHE_ROOT/$name"
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
    local signed_by=""
    [[ -n "${keyring:-}" ]] && signed_by="[signed-by=$keyring] "
    echo "$type ${signed_by}${uri} ${suite} main" > "$dir/sources.list"

    PRIVATE_APT_OPTS=(
        -o "Dir::Etc::SourceList=$dir/sources.list"
        -o "Dir::Etc::SourceParts=/dev/null"
        -o "Dir::State::Lists=$dir/lists"
        -o "Dir::Cache=$dir/cache"
        -o "DPkg::Lock::Timeout=600"
    )
    apt-get "${PRIVATE_APT_OPTS[@]}" update >&2
}
