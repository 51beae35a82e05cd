#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""rfdesk's JSON against its schema (every subcommand, refusals, batch rows), and
the same designs read back with the csv module as CSV, figure for figure.

Usage: rfdesk_schema_test.py RFDESK SCHEMA EXAMPLES
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

rfdesk, schema_path, examples = map(os.path.abspath, sys.argv[1:4])
schema = json.load(open(schema_path))
jsonschema.Draft202012Validator.check_schema(schema)
failures = []


def validator(definition):
    # The definition as the root, so that its $refs resolve inside the file.
    return jsonschema.Draft202012Validator({**schema, "anyOf": [{"$ref": "#/$defs/" + definition}]})


def run(args, status=0):
    p = subprocess.run([rfdesk] + args, capture_output=True, text=True, cwd=work)
    if p.returncode != status:
        failures.append("%s: exit %d, not %d: %s" % (" ".join(args), p.returncode, status, p.stderr))
        return None
    return p.stdout


def check(definition, obj, what):
    errors = sorted(validator(definition).iter_errors(obj), key=lambda e: list(e.path))
    for e in errors[:5]:
        failures.append("%s (%s): %s at %s" % (what, definition, e.message, "/".join(map(str, e.path))))


def read_csv(text, what):
    rows = list(csv.reader(io.StringIO(text)))
    if len(rows) < 2 or any(len(r) != len(rows[0]) for r in rows):
        failures.append("%s: CSV of %d rows, not a header and rows of its width" % (what, len(rows)))
    return rows


def csv_case(definition, args):
    # The same design as CSV: a header and one row, each figure of the JSON
    # a number there too; a sweep's rows in their own file.
    sweep = os.path.join(work, "sweep.csv")
    extra = ["--sweep-csv", sweep] if "--sweep" in args else []
    out = run(args + ["--format", "csv"] + extra)
    if out is None:
        return
    rows = read_csv(out, " ".join(args))
    if len(rows) != 2:
        failures.append("%s: CSV gives %d rows, not a header and one row" % (" ".join(args), len(rows)))
        return
    row = dict(zip(*rows))
    obj = json.loads(run(args + ["--format", "json"]))
    for key, value in obj.items():
        if isinstance(value, (int, float)) and not isinstance(value, bool) and key in row:
            if abs(float(row[key]) - value) > 1e-9 * max(1.0, abs(value)):
                failures.append("%s: CSV %s is %s, JSON %r" % (" ".join(args), key, row[key], value))
    if extra:
        sweep_rows = read_csv(open(sweep).read(), "sweep of " + " ".join(args))
        freqs = [float(r[1]) for r in sweep_rows[1:]]
        for name in {r[0] for r in sweep_rows[1:]}:
            mine = [float(r[1]) for r in sweep_rows[1:] if r[0] == name]
            if mine != sorted(mine) or len(mine) < 2:
                failures.append("sweep of %s: %s not ascending" % (" ".join(args), name))
        if not freqs:
            failures.append("sweep of %s: no rows" % " ".join(args))


def case(definition, args, status=0):
    out = run(args + ["--format", "json"], status)
    if out is None:
        return None
    obj = json.loads(out)
    check(definition, obj, " ".join(args))
    if status == 0 and definition in ("wideband", "atten", "triode", "y2s", "match", "device"):
        csv_case(definition, args)
    return obj


work = tempfile.mkdtemp(prefix="rfdesk_schema_")
tube = lambda name: os.path.join(examples, name + ".TUB")
wb = ["wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "12.5", "--order", "4"]
case("wideband", wb)
case("wideband", wb[:-1] + ["5", "--load", "series-l:120"])
case("wideband", wb + ["--sweep", "5:90:3", "--e-series", "E12", "--q-inductor", "80", "--tolerance", "5%",
                       "--trials", "50", "--s2p", os.path.join(work, "w.s2p")])
for db in ["10", "100", "0.01"]:
    case("atten", ["atten", "--db", db])
case("atten", ["atten", "--pin", "100", "--pout", "2", "--zi", "300", "--zo", "50", "--sweep", "1:100:3"])
z = ["--mode", "z", "--vdc", "3000", "--vmin", "250", "--po", "800", "--class", "ab2", "--tubes", "1", "--fo", "14.2"]
case("triode", ["triode", "--tube", tube("3-500Z")] + z)
case("triode", ["triode", "--tube", tube("3-500Z")] + z + ["--input", "pi", "--sweep", "7:28:5", "--rs", "1E6"])
case("triode", ["triode", "--tube", tube("811A"), "--mode", "z", "--vdc", "1500", "--vmin", "200", "--po", "110",
                "--class", "ab2", "--tubes", "1", "--fo", "1.8"])
case("y2s", ["y2s", "0.012", "35", "0.08", "-60", "0.0004", "80", "0.003", "20"])
case("match", ["match", "--fo", "14.2", "--source", "50", "--load", "12.5-j30", "--topology", "all", "--power", "100",
               "--sweep", "13:15:3"])
case("match", ["match", "--fo", "14.142", "--source", "12.5", "--load", "50", "--band", "10:20"])
device = os.path.join(examples, "DATA", "BFR91.DAT")
case("device", ["device", device])
case("device", ["device", device, "--fo", "500", "--gain-circles", "10,12"])
if run(["touchstone", device, "-o", os.path.join(work, "d.s2p")]) is not None:
    case("convert", ["convert", os.path.join(work, "d.s2p"), "--to", "y"])
    case("convert", ["cascade", os.path.join(work, "d.s2p"), os.path.join(work, "d.s2p")])

# Refusals (exit status 1) and a file that cannot be read (3): the error
# object on standard output.
case("error", ["match", "--fo", "14", "--source", "50", "--load", "-5"], status=1)
case("error", ["triode", "--tube", os.path.join(work, "missing.TUB")] + z, status=3)
case("error", ["atten", "--db", "3", "--zi", "300", "--zo", "50"], status=1)
case("error", ["wideband", "--f1", "10", "--f2", "20", "--rh", "50", "--rl", "50", "--order", "4"], status=1)

# Every row of a batch in JSON Lines: results of each subcommand it takes,
# a refused design and a row of bad usage.
batch_file = os.path.join(work, "rows.csv")
with open(batch_file, "w") as f:
    f.write("command,f1,f2,rh,rl,order,db,values\n"
            "wideband,10,20,50,12.5,4,,\n"
            "atten,,,,,,10,\n"
            "y2s,,,,,,,0.012 35 0.08 -60 0.0004 80 0.003 20\n"
            "wideband,10,20,50,50,4,,\n"
            "atten,,,,,,ten,\n")
out = run(["batch", batch_file, "--format", "json"], status=1)
if out is not None:
    rows = [json.loads(line) for line in out.splitlines()]
    if [r.get("row") for r in rows] != [1, 2, 3, 4, 5]:
        failures.append("batch rows: %s" % [r.get("row") for r in rows])
    for r in rows:
        check("batch_row", r, "batch row %s" % r.get("row"))
    if len(rows) == 5 and ("error" not in rows[3] or rows[4].get("error", {}).get("status") != 2):
        failures.append("batch: the refused and the bad rows are not errors: %s" % rows[3:])

# And the checks can fail: a report without its units is not one.
if not list(validator("wideband").iter_errors({"fo": 1})):
    failures.append("the schema takes a wideband report without its figures")

for f in failures:
    print("FAIL:", f, file=sys.stderr)
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
