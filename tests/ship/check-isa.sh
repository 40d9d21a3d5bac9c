#!/usr/bin/env bash
# Checks that 32-bit Windows binaries run on an 80486: every executable
# section is disassembled and every instruction newer than the 486 is
# reported, with the function it is in where the binary keeps its symbols
# (the test builds do; the release build is stripped, and then the address
# is all there is). Debian's mingw-w64 targets the Pentium Pro unless told
# otherwise, and prebuilt code (a C runtime, libgcc, an installer stub)
# brings its own instructions; nothing at run time would notice before a
# user's 486, Pentium or K6 stops at an illegal instruction.
#
# Newer than the 486:
#   Pentium      CMPXCHG8B, RDTSC, RDMSR/WRMSR, RSM, MMX (mm registers, EMMS)
#   Pentium Pro  CMOVcc, FCMOVcc, FCOMI, FUCOMI (and their popping forms),
#                RDPMC, the long NOP (0F 1F: nopl/nopw, an alignment filler)
#   later        SYSENTER and after, FXSAVE, SSE and everything after it
#                (xmm/ymm/zmm registers, fences, prefetches, POPCNT, ...)
# UD2 is left alone: it exists to raise the invalid-opcode fault, which an
# older processor raises for it too.
#
# usage: check-isa.sh BIN_DIR FILE...   (FILE names inside BIN_DIR)
# Prints, per file, the count of instructions and of newer ones by
# processor, then one line per function (or address) holding newer ones;
# exits 1 when any file holds one.
set -euo pipefail

objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
if [ $# -lt 2 ]; then
    echo "usage: $0 BIN_DIR FILE..." >&2
    exit 2
fi
bindir=$1
shift

status=0
for file in "$@"; do
    path="$bindir/$file"
    if [ ! -f "$path" ]; then
        echo "$file: missing from $bindir"
        status=1
        continue
    fi
    format=$("$objdump" -f "$path" 2>/dev/null | sed -n 's/.*file format //p')
    if [ "$format" != pei-i386 ]; then
        echo "$file: not a 32-bit Windows binary (${format:-unreadable})"
        status=1
        continue
    fi
    "$objdump" -d -w --no-show-raw-insn "$path" | awk -v file="$file" '
        function class(m, ops) {
            if (ops ~ /%[xyz]mm[0-9]/) return "later"
            if (ops ~ /%mm[0-7]/ || m == "emms") return "Pentium"
            if (m ~ /^(cmpxchg8b|rdtsc|rdmsr|wrmsr|rsm)$/) return "Pentium"
            if (m ~ /^f?cmov/ || m ~ /^fu?comip?$/ || m == "rdpmc") return "Pentium Pro"
            # 0F 1F: the long NOP (a plain NOP, 90, has no operand).
            if (m ~ /^nop[lwq]?$/ && ops != "") return "Pentium Pro"
            if (m ~ /^(sysenter|sysexit|syscall|sysret|fxsave|fxrstor|fisttp[sl]?l?|ldmxcsr|stmxcsr|[lsm]fence|clflush|movnti|prefetch[a-z0-9]*|popcnt|lzcnt|tzcnt|movbe|crc32[bwlq]?|rdtscp|xgetbv|xsetbv|xsave[a-z0-9]*|xrstor[a-z0-9]*|rdrand|rdseed|andn|bextr|blsi|blsmsk|blsr|bzhi|pdep|pext|rorx|sarx|shlx|shrx|adcx|adox|femms)$/)
                return "later"
            return ""
        }
        /^[0-9a-f]+ <.*>:$/ {
            where = $2
            sub(/^</, "", where); sub(/>:$/, "", where)
            # A stripped binary names only its sections.
            named = where !~ /^\./
            next
        }
        /^ *[0-9a-f]+:\t/ {
            split($0, part, "\t")
            address = part[1]; sub(/^ +/, "", address); sub(/:$/, "", address)
            n = split(part[2], token, " ")
            i = 1
            while (i < n && token[i] ~ /^(lock|rep|repz|repnz|repe|repne|data16|data32|addr16|addr32|[c-gs]s|notrack|bnd|xacquire|xrelease)$/)
                i++
            m = token[i]
            if (m == "" || m == "(bad)") next
            ops = ""
            for (j = i + 1; j <= n; j++) ops = ops " " token[j]
            total++
            c = class(m, ops)
            if (c == "") next
            count[c]++
            newer++
            key = (named ? "" : "section ") where
            if (!(key in first)) { first[key] = "0x" address; order[++nkeys] = key }
            else if (!named && hits[key] < 5) first[key] = first[key] " 0x" address
            if (!((key SUBSEP m) in seen)) {
                seen[key, m] = 1
                names[key] = names[key] (names[key] == "" ? "" : ", ") m " (" c ")"
            }
            hits[key]++
        }
        END {
            if (total == 0) { printf "%s: no instructions found\n", file; exit 1 }
            printf "%s: %d instructions, %d newer than the 80486 (Pentium %d, Pentium Pro %d, later %d)\n",
                   file, total, newer, count["Pentium"], count["Pentium Pro"], count["later"]
            for (k = 1; k <= nkeys; k++) {
                key = order[k]
                printf "%s: in %s (at %s): %d %s: %s\n", file, key, first[key], hits[key],
                       hits[key] == 1 ? "instruction" : "instructions", names[key]
            }
            exit newer > 0
        }' || status=1
done
exit $status
