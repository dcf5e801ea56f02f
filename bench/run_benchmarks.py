"""Times rozideve-convert beside vsearch --derep_fulllength and cat on the
generated FASTA shapes. Started by run_benchmarks.sh, which builds first.

For every shape: generates the FASTA file once into the data folder (reused
when present), then runs the three commands in turn, N times, rotating their
order each round, and prints per command the median wall time, the median CPU
time (user + system), the largest peak resident memory, and our wall time as
a ratio to vsearch's; for our program also the median time of each stage
(ROZIDEVE_STAGE_TIMES=1), its message and the size of the .xls it wrote.

With --gzip it also times our program on a gzip copy of each file
(rozideve-gz) and `zcat` of that copy: reading compressed input should cost
no more than decompressing plus the plain conversion.

With --formats it also times our program writing the table as .xlsx
(rozideve-xlsx) and as .tsv (rozideve-tsv), each against the .xls.

vsearch refuses `-` in sequences, so it reads a twin of each file in which the
gaps are written as D (a letter found nowhere else in the files): the same
size, the same groups of identical sequences.

Only the standard library; run with /usr/bin/python3.
"""

import argparse
import datetime
import json
import math
import os
import re
import resource
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SHAPES = ["mito", "viral", "viral-many", "wide", "wide-many", "manyhaps", "huge"]
# Run only when named: their tables are beyond any workbook, so rozideve writes
# the .tsv with the map and the counts, and rozideve-notable (--no-table) the
# map, the counts and the haplotype FASTA alone. The million is generated
# straight into a .zst (30 GB of FASTA never touch the disk), which vsearch
# and cat read through zstd -dc.
LARGE_SHAPES = ["viral-100k", "viral-1m"]
COMPRESSED_SHAPES = ["viral-1m"]
TOOLS = ["rozideve", "vsearch", "cat"]
GZIP_TOOLS = ["rozideve-gz", "zcat"]
FORMAT_TOOLS = ["rozideve-xlsx", "rozideve-tsv"]
STAGE_LINE = re.compile(r"^stage (\S+): ([0-9.]+) s, peak memory (\d+) MB( \(stopped\))?$")
UNIQUE_LINE = re.compile(r"^(\d+) unique sequences")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="Release build folder with cli/ and bench/ built")
    parser.add_argument("--data", default=os.environ.get("ROZIDEVE_BENCH_DATA", "/work/bench-data"),
                        help="folder for the generated files and outputs (default %(default)s)")
    parser.add_argument("--shapes", default=",".join(SHAPES),
                        help="comma-separated shapes to run (default %(default)s; also "
                             + ", ".join(LARGE_SHAPES) + ")")
    parser.add_argument("--repeat", type=int, default=3, help="rounds per shape (default %(default)s)")
    parser.add_argument("--timeout", type=float, default=900,
                        help="seconds before a run is killed (default %(default)s)")
    parser.add_argument("--memory-limit-gb", type=float, default=16,
                        help="address-space cap of every timed run, so that a runaway run fails "
                             "instead of taking the machine down (default %(default)s)")
    parser.add_argument("--gzip", action="store_true",
                        help="also time rozideve-convert on a gzip copy of each file, and zcat of it")
    parser.add_argument("--outputs", action="store_true",
                        help="also time rozideve-convert writing every further output (map, haplotype "
                             "FASTA, counts, NEXUS, Arlequin, populations from name field 2)")
    parser.add_argument("--stats", action="store_true",
                        help="also time rozideve-convert working out the statistics by population (name "
                             "field 2) under each site rule, complete and pairwise")
    parser.add_argument("--mismatch", action="store_true",
                        help="also time rozideve-convert writing the mismatch distributions beside the "
                             "statistics by population under each site rule, against the statistics alone "
                             "(implies --stats)")
    parser.add_argument("--between", action="store_true",
                        help="also time rozideve-convert writing the differentiation and the AMOVA with "
                             "1,000 permutations (populations from name field 2) under each site rule "
                             "(rozideve-between, rozideve-between-pairwise)")
    parser.add_argument("--formats", action="store_true",
                        help="also time rozideve-convert writing the table as .xlsx (rozideve-xlsx) and "
                             "as .tsv (rozideve-tsv), against the .xls")
    parser.add_argument("--no-describe", action="store_true",
                        help="skip reading the workbooks back (sheets, haplotypes, variable sites)")
    return parser.parse_args()


def generate(build, data, shape):
    """The shape's file and its gap-free twin, generated unless present."""
    generator = os.path.join(build, "bench", "generate_fasta")
    paths = {}
    packed = shape in COMPRESSED_SHAPES
    for kind, extra in (("fasta", []), ("vsearch", ["--gap", "D"])):
        path = os.path.join(data, shape + (".fasta" if kind == "fasta" else ".vsearch.fasta")
                            + (".zst" if packed else ""))
        if not os.path.exists(path):
            print(f"generating {path}", flush=True)
            partial = path + ".part"
            if packed:
                with open(partial, "wb") as out:
                    generating = subprocess.Popen([generator, *extra, shape, "-"], stdout=subprocess.PIPE)
                    subprocess.run(["zstd", "-q", "-T2", "-3", "-c"], stdin=generating.stdout, stdout=out,
                                   check=True)
                    generating.stdout.close()
                    if generating.wait() != 0:
                        sys.exit(f"generate_fasta failed for {shape}")
            else:
                subprocess.run([generator, *extra, shape, partial], check=True)
            os.replace(partial, path)
        paths[kind] = path
    return paths


def gzip_copy(path):
    """A gzip copy of `path` beside it, made unless present."""
    packed = path + ".gz"
    if not os.path.exists(packed):
        print(f"compressing {packed}", flush=True)
        with open(packed + ".part", "wb") as out:
            subprocess.run(["gzip", "-c", path], stdout=out, check=True)
        os.replace(packed + ".part", packed)
    return packed


# The statistics' runs, by their site rule.
STATS_TOOLS = {"rozideve-stats": "complete", "rozideve-pairwise": "pairwise"}
# The same with the mismatch distributions beside, and the run each is compared with.
MISMATCH_TOOLS = {"rozideve-mismatch": "rozideve-stats", "rozideve-mismatch-pairwise": "rozideve-pairwise"}
# The statistics between populations, by their site rule.
BETWEEN_TOOLS = {"rozideve-between": "complete", "rozideve-between-pairwise": "pairwise"}


def command_for(tool, paths, output, build):
    packed = paths["fasta"].endswith(".zst")
    if tool == "rozideve" and output.endswith(".tsv"):
        stem = output[:-len(".tsv")]
        return [os.path.join(build, "cli", "rozideve-convert"), paths["fasta"], output,
                "--map", stem + ".map.tsv", "--counts", stem + ".counts.tsv"]
    if tool == "rozideve-notable":
        stem = output[:-len(".notable")]
        return [os.path.join(build, "cli", "rozideve-convert"), "--no-table", paths["fasta"],
                "--map", stem + ".notable.map.tsv", "--counts", stem + ".notable.counts.tsv",
                "--haplotypes", stem + ".notable.haplotypes.fasta"]
    if tool in ("rozideve", "rozideve-xlsx", "rozideve-tsv"):
        return [os.path.join(build, "cli", "rozideve-convert"), paths["fasta"], output]
    if tool == "rozideve-all":
        stem = output[:-len(".all.xls")]
        return [os.path.join(build, "cli", "rozideve-convert"), "--population-field", "2",
                "--map", stem + ".map.tsv", "--haplotypes", stem + ".haplotypes.fasta",
                "--counts", stem + ".counts.tsv", "--nexus", stem + ".nex", "--arlequin", stem + ".arp",
                paths["fasta"], output]
    if tool in STATS_TOOLS:
        return [os.path.join(build, "cli", "rozideve-convert"), "--population-field", "2",
                "--stats", output[:-len(".xls")] + ".tsv", "--sites", STATS_TOOLS[tool], paths["fasta"], output]
    if tool in MISMATCH_TOOLS:
        return [os.path.join(build, "cli", "rozideve-convert"), "--population-field", "2",
                "--stats", output[:-len(".xls")] + ".tsv", "--mismatch", output[:-len(".xls")] + ".mismatch.tsv",
                "--sites", STATS_TOOLS[MISMATCH_TOOLS[tool]], paths["fasta"], output]
    if tool in BETWEEN_TOOLS:
        stem = output[:-len(".xls")]
        return [os.path.join(build, "cli", "rozideve-convert"), "--population-field", "2",
                "--differentiation", stem + ".differentiation.tsv", "--amova", stem + ".amova.tsv",
                "--sites", BETWEEN_TOOLS[tool], paths["fasta"], output]
    if tool == "rozideve-gz":
        return [os.path.join(build, "cli", "rozideve-convert"), paths["gz"], output]
    if tool == "zcat":
        return ["zcat", paths["gz"]]
    if tool == "vsearch":
        # Longer sequences than the default limit (50,000) would be skipped.
        if packed:
            return ["sh", "-c", "zstd -dc \"$1\" | vsearch --derep_fulllength - --output /dev/null "
                    "--maxseqlength 1000000", "vsearch", paths["vsearch"]]
        return ["vsearch", "--derep_fulllength", paths["vsearch"], "--output", "/dev/null",
                "--maxseqlength", "1000000"]
    return ["zstd", "-dc", paths["fasta"]] if packed else ["cat", paths["fasta"]]


def timed_run(command, environment, timeout, memory_limit):
    """Wall time, CPU time, peak RSS (MB), exit status and stderr of one run.

    The peak comes from /usr/bin/time, whose child starts from a small
    process: a child forked straight from this interpreter would count the
    interpreter's own memory in its peak. Wall and CPU time (which include
    /usr/bin/time's few milliseconds) come from wait4, in microseconds.
    """
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (memory_limit, memory_limit))

    with tempfile.NamedTemporaryFile("r", suffix=".time") as peak_file:
        start = time.perf_counter()
        process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak_file.name, *command],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environment,
                                   preexec_fn=limit, start_new_session=True)
        result = wait_for(process, timeout, start)
        lines = peak_file.read().split()
        result["peak_mb"] = int(lines[-1]) / 1024 if lines and lines[-1].isdigit() else float("nan")
    return result


def wait_for(process, timeout, start):
    killed = []

    def kill():
        killed.append(True)
        os.killpg(process.pid, signal.SIGKILL)

    killer = threading.Timer(timeout, kill)
    killer.start()
    # Drain stderr in a thread so a chatty program cannot block on a full pipe.
    chunks = []
    reader = threading.Thread(target=lambda: chunks.append(process.stderr.read()))
    reader.start()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    killer.cancel()
    reader.join()
    process.returncode = os.waitstatus_to_exitcode(status)
    return {
        "wall": wall,
        "cpu": usage.ru_utime + usage.ru_stime,
        "exit": process.returncode,
        "timed_out": bool(killed),
        "stderr": chunks[0].decode("utf-8", "replace") if chunks else "",
    }


def stage_times(stderr):
    stages = {}
    for line in stderr.splitlines():
        match = STAGE_LINE.match(line)
        if match:
            stages[match.group(1)] = (float(match.group(2)), int(match.group(3)), bool(match.group(4)))
    return stages


def first_message(stderr):
    for line in stderr.splitlines():
        if line.startswith(("Error:", "Complete:", "Warning:")):
            return line
    return ""


def describe_workbook(path):
    """Sheets, haplotype rows and variable positions of a written table."""
    import xlrd  # Debian python3-xlrd; only needed here
    book = xlrd.open_workbook(path, on_demand=True)
    count = book.nsheets
    first = book.sheet_by_index(0)
    last = book.sheet_by_index(count - 1)
    positions = 253 * (count - 1) + max(0, last.ncols - 3)
    return f"{count} sheets, {first.nrows - 1} haplotypes, {positions} variable positions"


def run_shape(arguments, shape, memory_limit):
    paths = generate(arguments.build, arguments.data, shape)
    tools = (TOOLS + (GZIP_TOOLS if arguments.gzip else []) + (["rozideve-all"] if arguments.outputs else [])
             + (list(STATS_TOOLS) if arguments.stats or arguments.mismatch else [])
             + (list(MISMATCH_TOOLS) if arguments.mismatch else [])
             + (list(BETWEEN_TOOLS) if arguments.between else []) + (FORMAT_TOOLS if arguments.formats else [])
             + (["rozideve-notable"] if shape in LARGE_SHAPES else []))
    if arguments.gzip:
        paths["gz"] = gzip_copy(paths["fasta"])
    output = os.path.join(arguments.data, "out", shape + (".tsv" if shape in LARGE_SHAPES else ".xls"))
    os.makedirs(os.path.dirname(output), exist_ok=True)
    environment = dict(os.environ, ROZIDEVE_STAGE_TIMES="1")
    # Bring both files into the page cache before anything is timed.
    for path in paths.values():
        subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)

    runs = {tool: [] for tool in tools}
    for round_index in range(arguments.repeat):
        order = tools[round_index % len(tools):] + tools[:round_index % len(tools)]
        for tool in order:
            target = {"rozideve-gz": output + ".gz.xls", "rozideve-all": output[:-4] + ".all.xls",
                      "rozideve-stats": output[:-4] + ".stats.xls",
                      "rozideve-pairwise": output[:-4] + ".pairwise.xls",
                      "rozideve-mismatch": output[:-4] + ".mismatch.xls",
                      "rozideve-mismatch-pairwise": output[:-4] + ".mismatch-pairwise.xls",
                      "rozideve-between": output[:-4] + ".between.xls",
                      "rozideve-between-pairwise": output[:-4] + ".between-pairwise.xls",
                      "rozideve-xlsx": output[:-4] + ".xlsx", "rozideve-tsv": output[:-4] + ".tsv",
                      "rozideve-notable": output[:-4] + ".notable"}.get(tool, output)
            if tool.startswith("rozideve") and os.path.exists(target):
                os.remove(target)
            result = timed_run(command_for(tool, paths, target, arguments.build), environment,
                               arguments.timeout, memory_limit)
            if tool.startswith("rozideve"):
                result["stages"] = stage_times(result["stderr"])
                result["message"] = first_message(result["stderr"])
                result["output_bytes"] = os.path.getsize(target) if os.path.exists(target) else 0
            if tool == "vsearch":
                for line in result["stderr"].splitlines():
                    match = UNIQUE_LINE.match(line)
                    if match:
                        result["unique"] = int(match.group(1))
            runs[tool].append(result)
            print(f"  {shape:10} {tool:9} round {round_index + 1}: {result['wall']:8.3f} s wall, "
                  f"{result['cpu']:8.3f} s cpu, {result['peak_mb']:8.0f} MB, exit {result['exit']}"
                  + (" (killed at the time limit)" if result["timed_out"] else ""), flush=True)
    description = ""
    if not arguments.no_describe and output.endswith(".xls") and os.path.exists(output):
        try:
            description = describe_workbook(output)
        except Exception as error:  # a reader failure is reported, not fatal
            description = f"could not read back: {error}"
    return {"shape": shape, "files": paths, "runs": runs, "description": description,
            "bytes": os.path.getsize(paths["fasta"])}


def median(values):
    return statistics.median(values) if values else float("nan")


def summarise(result):
    runs = result["runs"]
    walls = {tool: median([r["wall"] for r in runs[tool]]) for tool in runs}
    cpus = {tool: median([r["cpu"] for r in runs[tool]]) for tool in runs}
    lines = [f"{result['shape']} ({result['bytes'] / 1e6:,.0f} MB of FASTA)"]
    lines.append(f"  {'command':11} {'wall s':>9} {'cpu s':>9} {'peak MB':>9} {'/ vsearch':>10} "
                 f"{'cpu / vs.':>10}  result")
    for tool in runs:
        if not runs[tool]:
            continue
        peaks = [r["peak_mb"] for r in runs[tool] if not math.isnan(r["peak_mb"])]
        peak = max(peaks) if peaks else float("nan")
        ratio = walls[tool] / walls["vsearch"] if walls["vsearch"] > 0 else float("nan")
        cpu_ratio = cpus[tool] / cpus["vsearch"] if cpus["vsearch"] > 0 else float("nan")
        last = runs[tool][-1]
        if tool.startswith("rozideve"):
            outcome = last["message"] or f"exit {last['exit']}"
            if last["output_bytes"]:
                kind = {"rozideve-xlsx": ".xlsx", "rozideve-tsv": ".tsv"}.get(
                    tool, ".tsv" if result["shape"] in LARGE_SHAPES else ".xls")
                outcome += f"; {kind} {last['output_bytes'] / 1e6:,.1f} MB"
        elif tool == "vsearch":
            outcome = f"{last.get('unique', '?')} unique sequences" if last["exit"] == 0 else f"exit {last['exit']}"
        else:
            outcome = f"exit {last['exit']}"
        if any(r["timed_out"] for r in runs[tool]):
            outcome += " (killed at the time limit)"
        lines.append(f"  {tool:11} {walls[tool]:9.3f} {cpus[tool]:9.3f} {peak:9.0f} {ratio:9.2f}x "
                     f"{cpu_ratio:9.2f}x  {outcome}")
    stage_names = []
    for run in runs["rozideve"]:
        for name in run["stages"]:
            if name not in stage_names:
                stage_names.append(name)
    if stage_names:
        parts = []
        for name in stage_names:
            seconds = median([r["stages"][name][0] for r in runs["rozideve"] if name in r["stages"]])
            peak = max(r["stages"][name][1] for r in runs["rozideve"] if name in r["stages"])
            stopped = any(r["stages"][name][2] for r in runs["rozideve"] if name in r["stages"])
            parts.append(f"{name} {seconds:.3f} s ({peak} MB){' stopped' if stopped else ''}")
        lines.append("  stages of rozideve-convert (median s, peak MB so far): " + "; ".join(parts))
    if "rozideve-gz" in runs:
        bound = walls["zcat"] + walls["rozideve"]
        lines.append(f"  gzip input: {walls['rozideve-gz']:.3f} s against zcat + plain conversion "
                     f"{bound:.3f} s ({walls['rozideve-gz'] / bound:.2f} of it)")
    if "rozideve-all" in runs:
        lines.append(f"  every further output: {walls['rozideve-all']:.3f} s against {walls['rozideve']:.3f} s "
                     f"for the workbook alone (+{100 * (walls['rozideve-all'] / walls['rozideve'] - 1):.0f} %)")
    for tool, rule in STATS_TOOLS.items():
        if tool in runs:
            lines.append(f"  statistics by population, {rule} sites: {walls[tool]:.3f} s against "
                         f"{walls['rozideve']:.3f} s for the workbook alone "
                         f"(+{walls[tool] - walls['rozideve']:.3f} s)")
    for tool, beside in MISMATCH_TOOLS.items():
        if tool in runs:
            lines.append(f"  with the mismatch distributions, {STATS_TOOLS[beside]} sites: {walls[tool]:.3f} s "
                         f"against {walls[beside]:.3f} s for the statistics alone "
                         f"(+{walls[tool] - walls[beside]:.3f} s); peak "
                         f"{max(r['peak_mb'] for r in runs[tool]):.0f} MB")
    for tool in FORMAT_TOOLS:
        if tool in runs and walls["rozideve"] > 0:
            lines.append(f"  {tool[len('rozideve-'):]}: {walls[tool]:.3f} s, {walls[tool] / walls['rozideve']:.2f}x the "
                         f".xls ({walls['rozideve']:.3f} s); peak "
                         f"{max(r['peak_mb'] for r in runs[tool]):.0f} MB")
    if result["description"]:
        lines.append(f"  workbook: {result['description']}")
    return "\n".join(lines)


def main():
    arguments = parse_arguments()
    shapes = [s for s in arguments.shapes.split(",") if s]
    unknown = [s for s in shapes if s not in SHAPES + LARGE_SHAPES]
    if unknown:
        sys.exit(f"unknown shape(s): {', '.join(unknown)}; known: {', '.join(SHAPES + LARGE_SHAPES)}")
    os.makedirs(arguments.data, exist_ok=True)
    memory_limit = int(arguments.memory_limit_gb * 1024 ** 3)
    results = []
    for shape in shapes:
        print(f"{shape}:", flush=True)
        results.append(run_shape(arguments, shape, memory_limit))

    print()
    print(f"Medians of {arguments.repeat} round(s); peak MB is the largest of the rounds; "
          f"'/ vsearch' is the median wall time over vsearch's, 'cpu / vs.' the same for CPU time.")
    for result in results:
        print()
        print(summarise(result))

    stamp = datetime.datetime.now().strftime("%Y%m%d-%H%M%S")
    record = os.path.join(arguments.data, f"results-{stamp}.json")
    for result in results:
        for runs in result["runs"].values():
            for run in runs:
                run.pop("stderr", None)
    with open(record, "w") as file:
        json.dump({"repeat": arguments.repeat, "results": results}, file, indent=1)
    print(f"\nRaw results: {record}")


if __name__ == "__main__":
    main()
