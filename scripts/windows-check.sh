#!/usr/bin/env bash
# Cross-builds quendal-run.exe for 64-bit Windows, runs it under wine beside the Linux build on
# the examples and a table of runs, and compares standard output, standard error, the files
# written and the exit status of every run (CR LF read as LF). Exits non-zero on any difference.
# Installs mingw-w64 and wine when missing (Debian, as root). QUENDAL_LINUX_RUN names a Linux
# quendal-run already built (as .ci/run does); otherwise one is built here too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${QUENDAL_WINDOWS_CHECK_DIR:-$root/build-windows-check}

install_missing() {
    local packages=()
    command -v x86_64-w64-mingw32-g++-posix >/dev/null || packages+=(g++-mingw-w64-x86-64-posix)
    command -v wine >/dev/null || packages+=(wine wine64)
    if ((${#packages[@]})); then
        echo "== installing ${packages[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}"
    fi
}

build() { # build folder, extra cmake arguments...
    local dir=$1
    shift
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DQUENDAL_WITH_UI=OFF -DBUILD_TESTING=OFF \
        -DQUENDAL_BENCHMARKS=OFF "${launcher[@]}" "$@" >/dev/null
    nice cmake --build "$dir" -j"$(nproc)" --target quendal-run >/dev/null
}

# The files every run sees, in a folder of its own; names with umlauts on purpose.
make_fixtures() {
    local dir=$1
    mkdir -p "$dir/Übungen" "$dir/ordner"
    cp "$root"/examples/*.txt "$dir/"
    printf '*s\t1\t0,r\ts\ns\t0\t0,r\t#e\n' >"$dir/walker.txt"
    printf '1\n1\n0\n' >"$dir/one.txt"
    printf '1\n0\n' >"$dir/two.txt"
    printf '*s\ta\ta,l\ts\n' >"$dir/left.txt"
    printf 'a\n' >"$dir/a.txt"
    printf '*r\t\t,r\tr\n' >"$dir/runaway.txt"
    : >"$dir/empty.txt"
    printf 'Musterl\xc3\xb6sung: palindrome-program.txt\nSaat: 7\nZufallsw\xc3\xb6rter: ab 0-9 200\n' >"$dir/random-tests.txt"
    printf '*s\t\xc3\xa4\t\xc3\xb6,r\ts\r\ns\t\xc3\x9f\t\xc3\x9f,r\t\xc3\xa9nde\r\n#\xc3\xa9nde\tx\tx,r\ts\r\n' \
        >"$dir/Übungen/Prögramm-ä.txt"
    printf '\xc3\xa4\n\xc3\xa4\n\xc3\x9f\n' >"$dir/Übungen/Bänder-1.txt"
    printf '\xe4\r\n\xdf\r\n' >"$dir/Übungen/Bänder-2 (Windows-1252).txt"
}

# name | standard input ("-" for none) | arguments, split at spaces, "+" standing for a space
runs=(
    "sample|-|sample-program.txt sample-tape.txt"
    "sample-json|-|--json sample-program.txt sample-tape.txt"
    "trace|-|--trace sample-program.txt sample-tape.txt"
    "batch-text|-|walker.txt one.txt two.txt"
    "batch-json|-|--json walker.txt one.txt missing.txt two.txt"
    "batch-tape-out|-|--tape-out=end-{}.txt walker.txt one.txt two.txt"
    "left-edge|-|left.txt a.txt"
    "left-edge-json|-|--json left.txt a.txt"
    "step-limit|-|--max-steps=1000 runaway.txt empty.txt"
    "step-limit-json|-|--json --max-steps 100000 runaway.txt empty.txt"
    "expect-state-met|-|--expect-state 2 sample-program.txt sample-tape.txt"
    "expect-state-missed|-|--expect-state=x sample-program.txt sample-tape.txt"
    "umlauts|-|--tape-out Übungen/Ende-{}.txt Übungen/Prögramm-ä.txt Übungen/Bänder-1.txt Übungen/Bänder-2+(Windows-1252).txt"
    "umlauts-json|-|--json Übungen/Prögramm-ä.txt Übungen/Bänder-1.txt"
    "stdin-program|sample-program.txt|- sample-tape.txt"
    "stdin-tape|sample-tape.txt|--json sample-program.txt -"
    "stdin-twice|sample-tape.txt|- -"
    "missing-file|-|sample-program.txt nichts.txt"
    "folder|-|sample-program.txt ordner"
    "unwritable|-|--tape-out nirgends/end.txt sample-program.txt sample-tape.txt"
    "unknown-option|-|--schnell sample-program.txt sample-tape.txt"
    "bad-step-limit|-|--max-steps=-1 sample-program.txt sample-tape.txt"
    "model-tests|-|--tests palindrome-model-tests.txt palindrome-program.txt palindrome-handin.txt"
    "random-words|-|--tests random-tests.txt --csv palindrome-handin.txt"
    "many-programs|-|--tests palindrome-model-tests.txt palindrome-program.txt palindrome-handin.txt palindrome-program.txt palindrome-handin.txt palindrome-program.txt palindrome-handin.txt"
    "help|-|--help"
    "version|-|--version"
)

run_all() { # label, runner command...
    local label=$1
    shift
    local entry name input args dir
    for entry in "${runs[@]}"; do
        IFS='|' read -r name input args <<<"$entry"
        dir=$out/runs/$label/$name
        rm -rf "$dir"
        mkdir -p "$dir"
        make_fixtures "$dir/files"
        read -r -a words <<<"$args"
        words=("${words[@]//+/ }")
        [[ $input == - ]] && input=/dev/null || input=$dir/files/$input
        (cd "$dir/files" && "$@" "${words[@]}" <"$input" >"$dir/stdout" 2>"$dir/stderr"; echo $? >"$dir/status") || true
    done
}

same_ignoring_cr() { cmp -s <(tr -d '\r' <"$1") <(tr -d '\r' <"$2"); }

compare() {
    local failed=0 passed=0 entry name file relative
    for entry in "${runs[@]}"; do
        name=${entry%%|*}
        local linux=$out/runs/linux/$name windows=$out/runs/windows/$name problems=()
        while IFS= read -r -d '' file; do
            relative=${file#"$linux/"}
            if [[ ! -f $windows/$relative ]]; then
                problems+=("$relative missing on Windows")
            elif ! same_ignoring_cr "$file" "$windows/$relative"; then
                problems+=("$relative differs")
            fi
        done < <(find "$linux" -type f -print0)
        while IFS= read -r -d '' file; do
            relative=${file#"$windows/"}
            [[ -f $linux/$relative ]] || problems+=("$relative only on Windows")
        done < <(find "$windows" -type f -print0)
        if ((${#problems[@]})); then
            printf 'FAIL  %-22s status %s/%s: %s\n' "$name" "$(cat "$linux/status")" "$(cat "$windows/status")" \
                "$(IFS=,; echo "${problems[*]}")"
            for file in stdout stderr; do
                if ! same_ignoring_cr "$linux/$file" "$windows/$file"; then
                    diff <(tr -d '\r' <"$linux/$file") <(tr -d '\r' <"$windows/$file") | head -n 6 | sed 's/^/      /' || true
                fi
            done
            failed=$((failed + 1))
        else
            printf 'ok    %-22s status %s\n' "$name" "$(cat "$linux/status")"
            passed=$((passed + 1))
        fi
    done
    echo "== $passed of $((passed + failed)) runs identical on Linux and Windows (wine)"
    ((failed == 0))
}

start=$SECONDS
elapsed() { echo "   ($((SECONDS - start)) s)"; }
install_missing
echo "== building quendal-run (with mingw-w64 for Windows)"
linux_run=${QUENDAL_LINUX_RUN:-}
if [[ -z $linux_run ]]; then
    build "$out/linux"
    linux_run=$out/linux/app/quendal-run
fi
linux_run=$(realpath "$linux_run")
build "$out/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
elapsed

# A fresh wine setup in a temporary folder; a UTF-8 locale so that wine passes umlauts in arguments on.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/quendal-wine.XXXXXX")
export WINEDEBUG=-all WINEPREFIX LC_ALL=C.UTF-8
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
echo "== preparing wine"
wineboot --init >/dev/null 2>&1 || true
wineserver -p 2>/dev/null || true # one server for all runs (wineboot may have left one); ended on exit
elapsed

echo "== running ${#runs[@]} cases on both"
run_all linux "$linux_run"
run_all windows wine "$out/windows/app/quendal-run.exe"
elapsed
status=0
compare || status=1
echo "== $((SECONDS - start)) s in all"
if ((status)); then echo "windows-check: FAILED"; else echo "windows-check: passed"; fi
exit $status
