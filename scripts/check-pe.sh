#!/bin/bash
# Checks a built PrismChorus.scr: the PE format of its architecture, the Windows GUI subsystem,
# and that it imports system DLLs only (the C++ runtime must be linked in statically).
#   scripts/check-pe.sh [--skip-missing] x86|x64 FILE [x86|x64 FILE ...]
# Exit 0 when every file passes, 1 when one fails, 77 (--skip-missing) when a file is absent.
set -uo pipefail

# DLLs every Windows from 7 on has in its system folder. Anything else (libstdc++-6.dll,
# libgcc_s_*.dll, libwinpthread-1.dll, ...) would have to travel with the .scr.
SYSTEM_DLLS="advapi32 comctl32 comdlg32 gdi32 imm32 kernel32 msimg32 msvcrt ole32 oleaut32
shcore shell32 shlwapi user32 uxtheme version winmm"

skip_missing=0
if [[ ${1:-} == --skip-missing ]]; then skip_missing=1; shift; fi
if [[ $# -lt 2 || $(($# % 2)) -ne 0 ]]; then
    echo "usage: $0 [--skip-missing] x86|x64 FILE [x86|x64 FILE ...]" >&2
    exit 2
fi

failures=0
report() {  # report OK|FAIL FILE TEXT
    echo "$1: $2: $3"
    [[ $1 == ok ]] || failures=$((failures + 1))
}

while [[ $# -gt 0 ]]; do
    arch=$1 file=$2
    shift 2
    case $arch in
        x86) objdump=i686-w64-mingw32-objdump format=pei-i386 magic="010b (PE32)" magic_re="010b[[:space:]]+\\(PE32\\)" ;;
        x64) objdump=x86_64-w64-mingw32-objdump format=pei-x86-64 magic="020b (PE32+)" magic_re="020b[[:space:]]+\\(PE32\\+\\)" ;;
        *) echo "unknown architecture '$arch' (x86 or x64)" >&2; exit 2 ;;
    esac
    if [[ ! -f $file ]]; then
        if ((skip_missing)); then echo "skipped: $file has not been built"; exit 77; fi
        report FAIL "$file" "missing"
        continue
    fi
    command -v "$objdump" >/dev/null || { echo "$objdump is not installed" >&2; exit 1; }
    headers=$("$objdump" -p "$file" 2>&1) || { report FAIL "$file" "not a PE file"; continue; }

    if grep -q "file format $format\$" <<<"$headers"; then report ok "$file" "format $format"
    else report FAIL "$file" "format is not $format: $(grep -m1 'file format' <<<"$headers")"; fi

    if grep -qE "^Magic[[:space:]]+$magic_re" <<<"$headers"; then report ok "$file" "optional header $magic"
    else report FAIL "$file" "optional header is not $magic"; fi

    if grep -qE '^Subsystem[[:space:]]+00000002[[:space:]]+\(Windows GUI\)' <<<"$headers"; then
        report ok "$file" "Windows GUI subsystem"
    else
        report FAIL "$file" "not the Windows GUI subsystem: $(grep -m1 '^Subsystem' <<<"$headers")"
    fi

    dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr -d '\r')
    [[ -n $dlls ]] || report FAIL "$file" "no imports found"
    while IFS= read -r dll; do
        [[ -z $dll ]] && continue
        base=$(tr '[:upper:]' '[:lower:]' <<<"${dll%.[dD][lL][lL]}")
        if grep -qw -- "$base" <<<"$SYSTEM_DLLS"; then report ok "$file" "imports $dll (system)"
        else report FAIL "$file" "imports $dll, which is not a system DLL"; fi
    done <<<"$dlls"
done

[[ $failures -eq 0 ]]
