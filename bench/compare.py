"""Measures the DLL beside OpenSSH's sftp, and prints a table in Markdown.

docs/performance.md describes the method. A missed target is reported, and is no failure; a client
that fails, or a copy that differs from its source, is one.
"""

import argparse
import operator
import os
import statistics
import sys
import time
from functools import partial
from pathlib import Path
from typing import NamedTuple

from clients import CTR, GCM, BenchError, Sftp
from relay import Relay
from usage import Stopwatch, Usage, peak_memory, reset_peak_memory
from workbench import COPY, MIB, SOURCE, Workbench, folder_of_files, random_file, sparse_file

GIB = 1 << 30
DIRECTIONS = {"get": "down", "put": "up"}
CIPHERS = {CTR: "CTR", GCM: "GCM"}
ROUND_TRIP = 0.05
SMALL_FILE_SIZE = 4096
SERVER_WINDOW = 2 * MIB  # What OpenSSH grants a channel.

DEFAULT = {"MaxOutstandingPackets": 8, "MaxFileData": 32768, "MaxWindowSize": MIB}
FAST_LINK = {"MaxOutstandingPackets": 16, "MaxFileData": 65536, "MaxWindowSize": GIB}
DISTANT_LINK = {"MaxOutstandingPackets": 64, "MaxFileData": 131072, "MaxWindowSize": GIB}
NEAR = {"default": {}, "tuned": FAST_LINK}
FAR = {"default": {}, "tuned": DISTANT_LINK}
RELATIONS = {"≥": operator.ge, "≤": operator.le, "<": operator.lt}


class Scale(NamedTuple):
    runs: int
    large_file: int
    huge_file: int
    small_files: int
    entries: int
    round_trips: int  # That a transfer through the relay takes at best.
    silent_seconds: float


FULL = Scale(5, GIB, 5 * GIB, 1000, 50_000, 70, 3)
TINY = Scale(1, MIB, 2 * MIB, 10, 200, 1, 0.1)


class Target(NamedTuple):
    relation: str
    bound: float

    def is_met(self, value):
        return RELATIONS[self.relation](value, self.bound)


class Row(NamedTuple):
    work: str
    ours: str
    yardstick: str
    value: float  # What the target judges.
    target: Target
    note: str = ""
    unit: str = ""  # Of the value, unless that is a ratio.

    def cells(self):
        return [self.work, self.ours, self.yardstick, "" if self.unit else f"{self.value:.2f}",
                f"{self.target.relation} {self.target.bound:g}{self.unit}",
                "met" if self.target.is_met(self.value) else "**missed**", self.note]


HEADINGS = ["Work", "Corvane", "Yardstick", "Ratio", "Target", "Result", "Beside it"]


def turn_about(runs, *measurements):
    """Takes the measurements in turn, and returns their medians; of a Usage, field by field."""
    rounds = [[measure() for measure in measurements] for _ in range(runs)]
    return [Usage(*map(statistics.median, zip(*results))) if isinstance(results[0], Usage)
            else statistics.median(results) for results in zip(*rounds)]


def copy_file(bench, verb, start_client):
    with bench.checked_copy(verb), start_client() as client:
        return client.run(f"{verb} {SOURCE} {COPY}")


def size_text(size):
    return f"{size / GIB:g} GiB" if size >= GIB else f"{size / MIB:g} MiB"


def speed_text(size, seconds):
    return f"{size / seconds / 1e6:,.1f} MB/s"


def load_text(ours, theirs):
    """How much of a core each party has used."""
    return (f"host {ours.client_cpu / ours.wall:.0%}, wineserver "
            f"{ours.wineserver_cpu / ours.wall:.0%}, server {ours.server_cpu / ours.wall:.0%} "
            f"(for sftp {theirs.server_cpu / theirs.wall:.0%})")


def time_row(work, ours, theirs, most):
    return Row(work, f"{ours.wall:.3f} s", f"sftp {theirs.wall:.3f} s", ours.wall / theirs.wall,
               Target("≤", most), load_text(ours, theirs))


def bulk(bench, scale):
    size = scale.large_file
    speeds, costs = [], []
    for verb, direction in DIRECTIONS.items():
        with bench.source(verb, random_file, size):
            for cipher, cipher_name in CIPHERS.items():
                clients = [partial(bench.sftp, cipher=cipher),
                           *(partial(bench.corvane, s, cipher=cipher) for s in NEAR.values())]
                theirs, *results = turn_about(
                    scale.runs, *(partial(copy_file, bench, verb, client) for client in clients))
                for name, ours, least in zip(NEAR, results, (1.0, 1.25)):
                    work = f"{direction}, {cipher_name}, {name}"
                    speeds.append(speed_row(work, size, ours, theirs, least))
                    costs.append(cpu_row(work, size, ours, theirs))
    return speeds + costs


def speed_row(work, size, ours, theirs, least):
    return Row(f"{size_text(size)} {work}", speed_text(size, ours.wall),
               f"sftp {speed_text(size, theirs.wall)}", theirs.wall / ours.wall,
               Target("≥", least), load_text(ours, theirs))


def cpu_row(work, size, ours, theirs):
    gibs = size / GIB
    return Row(f"CPU per GiB {work}", f"{ours.client_cpu / gibs:.2f} s",
               f"sftp {theirs.client_cpu / gibs:.2f} s", ours.client_cpu / theirs.client_cpu,
               Target("≤", 0.6), f"wineserver {ours.wineserver_cpu / gibs:.2f} s")


def small_files(bench, scale):
    def copy_folder(verb, names, start_client):
        with bench.checked_copy(verb), start_client() as client:
            return client.copy_folder(verb, SOURCE, COPY, names)

    for verb, direction in DIRECTIONS.items():
        with bench.source(verb, folder_of_files, scale.small_files, SMALL_FILE_SIZE) as folder:
            measure = partial(copy_folder, verb, sorted(os.listdir(folder)))
            ours, theirs = turn_about(scale.runs, partial(measure, bench.corvane),
                                      partial(measure, bench.sftp))
        yield time_row(f"{scale.small_files:,} files of 4 KiB {direction}", ours, theirs, 0.7)


def listing(bench, scale):
    def list_folder(count, start_client):
        with start_client() as client:
            usage, listed = client.list(SOURCE)
        if listed != count:
            raise BenchError(f"{listed} entries of {count} were listed")
        return usage

    def list_in_turn(count, *clients):
        with bench.source("get", folder_of_files, count, 0):
            return turn_about(scale.runs, *(partial(list_folder, count, c) for c in clients))

    few, many = scale.entries, 4 * scale.entries
    ours, theirs = list_in_turn(few, bench.corvane, bench.sftp)
    yield time_row(f"Listing {few:,} entries", ours, theirs, 1.0)

    # Linear is 1, give or take the noise; a cost that grew with the square would give 4.
    longer, theirs_longer = list_in_turn(many, bench.corvane, bench.sftp)
    yield Row(f"Listing {many:,} entries", f"{longer.wall:.3f} s", f"4 × {ours.wall:.3f} s",
              longer.wall / (4 * ours.wall), Target("≤", 1.2), f"sftp {theirs_longer.wall:.3f} s")


def logon(bench, scale):
    def log_on(start_client):
        with start_client() as client:
            return client.logon_seconds

    ours, with_startup, startup = turn_about(
        scale.runs, partial(log_on, bench.corvane), partial(log_on, bench.sftp),
        partial(Sftp.startup_seconds, bench.login(port=bench.refusing_port)))
    theirs = with_startup - startup
    yield Row("Logon", f"{ours * 1000:.0f} ms", f"sftp {theirs * 1000:.0f} ms", ours / theirs,
              Target("≤", 1.0), f"without the {startup * 1000:.0f} ms in which sftp starts")


def bytes_per_round_trip(verb, settings):
    settings = DEFAULT | settings
    window = settings["MaxWindowSize"] if verb == "get" else SERVER_WINDOW
    return min(settings["MaxOutstandingPackets"] * settings["MaxFileData"], window)


def distant(bench, scale):
    def copy_through_relay(verb, settings):
        with Relay(bench.port, ROUND_TRIP) as relay:
            return copy_file(bench, verb, partial(bench.corvane, settings, port=relay.port))

    for verb, direction in DIRECTIONS.items():
        for name, settings in FAR.items():
            in_flight = bytes_per_round_trip(verb, settings)
            size = in_flight * scale.round_trips
            with bench.source(verb, random_file, size):
                (ours,) = turn_about(scale.runs, partial(copy_through_relay, verb, settings))
            yield Row(f"50 ms away, {direction}, {name}", speed_text(size, ours.wall),
                      f"limit {speed_text(in_flight, ROUND_TRIP)}",
                      scale.round_trips * ROUND_TRIP / ours.wall, Target("≥", 0.85),
                      f"{size_text(in_flight)} in flight, {size_text(size)} in all")


def memory(bench, scale):
    for verb, direction in DIRECTIONS.items():
        with bench.source(verb, sparse_file, scale.huge_file):
            for name, settings in FAR.items():
                with bench.checked_copy(verb), bench.corvane(settings) as client:
                    reset_peak_memory(client.pid)
                    idle = peak_memory(client.pid)
                    client.run(f"{verb} {SOURCE} {COPY}")
                    growth = (peak_memory(client.pid) - idle) / MIB
                yield Row(f"Memory, {size_text(scale.huge_file)} {direction}, {name}",
                          f"+{growth:.1f} MiB", f"idle {idle / MIB:.1f} MiB", growth,
                          Target("<", 16), unit=" MiB")


def silence(bench, scale):
    def wait_in(work, command, head_start):
        with Relay(bench.port, ROUND_TRIP) as relay, bench.corvane(port=relay.port) as client:
            client.start(command)
            time.sleep(head_start)
            with relay.silenced():
                time.sleep(ROUND_TRIP)  # For what was delivered last.
                stopwatch = Stopwatch(client.pid)
                time.sleep(scale.silent_seconds)
                usage = stopwatch.read()
            client.finish()
        percent = 100 * (usage.client_cpu + usage.wineserver_cpu) / usage.wall
        return Row(f"Silent server, {work}", f"{percent:.2f}% of a core", "", percent,
                   Target("<", 2), f"of that, wineserver {usage.wineserver_cpu / usage.wall:.2%}",
                   unit="%")

    yield wait_in("awaiting a reply", "ls .", 0)
    for verb, direction in DIRECTIONS.items():
        size = 10 * bytes_per_round_trip(verb, {})
        with bench.source(verb, random_file, size), bench.checked_copy(verb):
            row = wait_in(f"in mid-{direction}load", f"{verb} {SOURCE} {COPY}", 5 * ROUND_TRIP)
        yield row


ROWS = {"bulk": bulk, "small": small_files, "listing": listing, "logon": logon,
        "distant": distant, "memory": memory, "silence": silence}


def print_cells(cells):
    print("|", " | ".join(cells), "|", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("host", type=Path, help="bench_host.exe, with the DLL beside it")
    parser.add_argument("--only", action="append", choices=ROWS, help="may be repeated")
    parser.add_argument("--tiny", action="store_true", help="only show that all of it works")
    arguments = parser.parse_args()

    print_cells(HEADINGS)
    print_cells(["---"] * len(HEADINGS))
    with Workbench(arguments.host.resolve()) as bench:
        for name in arguments.only or ROWS:
            for row in ROWS[name](bench, TINY if arguments.tiny else FULL):
                print_cells(row.cells())


if __name__ == "__main__":
    try:
        main()
    except BenchError as error:
        sys.exit(f"{error}.")
