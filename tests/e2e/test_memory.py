"""What the simulator keeps of a page's large texts: the page gets them whole,
the log and the automation's records stay bounded."""

import json
import os

from simulator import SimulatorTest, build_site, simulator_pid

MB = 1024 * 1024
SAVE_BYTES = 8 * MB
LOADS = 60

# A home page that saves one large record and then loads it again and again,
# each load asked for once the last one has arrived.
HOME = """<!doctype html><html><head><meta charset="utf-8"><script>
  window.loaded = [];
  function post(message) { window.ZunaShell.postMessage(JSON.stringify(message)); }
  function unityToGameReceiveSaveData(data, callback) { callback(data); }
  window.onLoaded = function (data) {
    window.loaded.push(data && data.blob ? data.blob.length : -1);
    if (window.loaded.length < window.wanted) post({ action: "get_save_data", key: "big", callback: "onLoaded" });
    else post({ action: "trace", message: "e2e-loads-done " + window.loaded.length });
  };
  window.saveAndLoad = function (bytes, loads) {
    window.wanted = loads;
    post({ action: "set_save_data", key: "big", data: { blob: "x".repeat(bytes) } });
    post({ action: "get_save_data", key: "big", callback: "onLoaded" });
    return true;
  };
  post({ action: "trace", message: "e2e-home-ready" });
</script></head><body>memory</body></html>"""


def resident_bytes(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmRSS for %d" % pid)


class LargeTexts(SimulatorTest):
    def test_repeated_loads_of_a_large_save_keep_memory_bounded_and_the_data_whole(self):
        sim = self.start(site=build_site({"{home}/index.html": HOME}))
        sim.until("e2e-home-ready")
        pid = simulator_pid(sim.proc.pid)
        self.assertIsNotNone(pid)
        sim.lines()
        sim.calls()
        before = resident_bytes(pid)
        sim.eval("saveAndLoad(%d, %d)" % (SAVE_BYTES, LOADS))
        sim.until("e2e-loads-done %d" % LOADS, ms=120000)
        growth = resident_bytes(pid) - before

        # The page got every load whole.
        loaded = sim.eval("window.loaded")
        blob = len('{"blob":""}') + SAVE_BYTES
        self.assertEqual(loaded, [SAVE_BYTES] * LOADS)
        self.assertLess(growth, 300 * MB, "the simulator grew by %d MB" % (growth // MB))

        # The automation keeps the newest calls whole and says how many older ones it dropped.
        reply = sim.ok("calls", timeout=120)
        calls, dropped = reply["calls"], reply["dropped"]
        loads = [c for c in calls if c.startswith("unityToGameReceiveSaveData(")]
        self.assertTrue(loads)
        self.assertEqual(len(loads[-1]), len("unityToGameReceiveSaveData(,onLoaded)") + blob)
        self.assertEqual(len(loads) + dropped, LOADS)
        self.assertGreater(dropped, 0)

        # The log shows each large line cut, with its size.
        lines = sim.lines()
        saved = [l for l in lines if l.startswith('CallFromJS[{"action":"set_save_data"')]
        self.assertEqual(len(saved), 1)
        self.assertLess(len(saved[0]), 20000)
        self.assertTrue(saved[0].endswith(" bytes in all]"), saved[0][-100:])
        self.assertLess(os.path.getsize(sim.log_file), 4 * MB)
        self.assertEqual(sim.send("quit"), {"ok": True})
        self.assertEqual(sim.proc.wait(timeout=60), 0)

    def test_a_long_trace_is_cut_in_every_log_with_its_size(self):
        sim = self.start(site=build_site({"{home}/index.html": HOME}))
        sim.until("e2e-home-ready")
        sim.lines()
        size = 5 * MB
        sim.eval('post({action: "trace", message: "e2e-long " + "y".repeat(%d)}); true' % size)
        sim.until("e2e-long ")
        lines = [l for l in sim.lines() if "e2e-long " in l]
        message = json.dumps({"action": "trace", "message": "e2e-long " + "y" * size}, separators=(",", ":"))
        self.assertEqual(len(lines), 2)  # the message as posted, then the trace
        self.assertTrue(lines[0].endswith(" [... cut: %d bytes in all]" % len("CallFromJS[" + message + "]")))
        self.assertTrue(lines[1].endswith(" [... cut: %d bytes in all]" % len("e2e-long " + "y" * size)))
        with open(sim.log_file, encoding="utf-8") as f:
            in_file = [l.rstrip("\n") for l in f if "e2e-long " in l]
        self.assertEqual(in_file, lines)
        self.assertIn(lines[1] + "\n", sim.stderr_text(tail=None))
