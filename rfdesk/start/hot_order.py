#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the symbols a cold start of rfdesk touches, in the order it first
touches them, for the linker to lay out together (rfdesk/start/hot.order).

  rfdesk/start/hot_order.py RFDESK [OUT]

RFDESK is a static, position-dependent rfdesk (build/default/bin/rfdesk);
it runs under valgrind's lackey for each command line below, and every
instruction fetch, load and store is charged to the symbol it falls in.
Code, constants, data and zeroed data all count: each page a start touches
is a page fault, the dearest part of a start that does little else.
"""
import bisect
import os
import re
import subprocess
import sys
import tempfile

COMMANDS = [
    ["--version"],
    ["atten", "--db", "10", "--zi", "50", "--zo", "50"],
    ["wideband", "--f1", "5", "--f2", "30", "--rh", "50", "--rl", "12.5", "--order", "8"],
    ["atten", "--db", "10", "--zi", "50", "--zo", "50", "--format", "json"],
    ["match", "--zs", "50", "--zl", "10+5j", "--f", "100"],
    ["atten", "--help"],
]

# What the C library runs natively to set up the vDSO, which valgrind does not
# give a program: placed beside the rest of that setup.
VDSO_SETUP = ["_dl_new_object", "_dl_add_to_namespace_list", "_dl_setup_hash", "_dl_lookup_symbol_x", "do_lookup_x",
              "check_match", "_dl_name_match_p", "___pthread_mutex_lock", "___pthread_mutex_unlock",
              "__pthread_mutex_unlock_usercnt"]

# Symbols the linker does not place (absolute or made by the link itself).
SKIP = re.compile(r"^(_end|_edata|_etext|__bss_start|__ehdr_start|__init_array_\w+|__fini_array_\w+|"
                  r"__rela_iplt_\w+|_GLOBAL_OFFSET_TABLE_|__GNU_EH_FRAME_HDR|__dso_handle|_DYNAMIC)$")


def symbols(binary):
    out = subprocess.run(["nm", "-S", "--defined-only", binary], capture_output=True, text=True,
                         check=True).stdout
    table = []
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3:  # no size (assembly, crtbegin): up to the next symbol
            parts.insert(1, "0")
        if len(parts) != 4 or parts[2] not in "tTwWdDbBrRvVuV" or SKIP.match(parts[3]):
            continue
        table.append([int(parts[0], 16), int(parts[1], 16), parts[3]])
    table.sort()
    for here, after in zip(table, table[1:] + [None]):
        if here[1] == 0 and after is not None:
            here[1] = min(after[0] - here[0], 4096)
        here[1] += here[0]
    return [tuple(t) for t in table if t[1] > t[0]]


def touched(binary, args, table, starts, seen, order):
    with tempfile.NamedTemporaryFile(suffix=".trace") as trace, tempfile.TemporaryDirectory() as work:
        subprocess.run(["valgrind", "--tool=lackey", "--trace-mem=yes", f"--log-file={trace.name}", binary] + args,
                       cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(trace.name) as lines:
            for line in lines:
                if len(line) < 4 or line[0] == "=":
                    continue
                addr = int(line[3:].split(",", 1)[0], 16)
                i = bisect.bisect_right(starts, addr) - 1
                if i >= 0 and addr < table[i][1] and i not in seen:
                    seen.add(i)
                    order.append(table[i][2])


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "hot.order")
    table = symbols(binary)
    starts = [s for s, _, _ in table]
    seen, order = set(), []
    for args in COMMANDS:
        touched(binary, args, table, starts, seen, order)
    names = {name for _, _, name in table}
    extra = [name for name in VDSO_SETUP if name in names and name not in order]
    at = order.index("_dl_non_dynamic_init") + 1 if "_dl_non_dynamic_init" in order else len(order)
    order[at:at] = extra
    with open(out, "w") as f:
        f.write("# What a cold start of rfdesk touches, first touch first: written by hot_order.py.\n")
        f.write("".join(name + "\n" for name in order))
    print(f"{len(order)} symbols to {out}")


if __name__ == "__main__":
    main()
