// Preloaded into node by scripts/web_bench.py (node -r): at exit, writes the CPU seconds of the
// main thread and of all other threads (V8's optimising compiler, its garbage collector) to the
// file named by TA_THREAD_CPU, as "main other". A short headless match spends a large share of its
// CPU on the other threads compiling the game's WebAssembly, which a native build never does.
"use strict";
const fs = require("fs");
const out = process.env.TA_THREAD_CPU;
if (out) {
  process.on("exit", () => {
    // Clock ticks: Linux reports 100 a second to user space.
    let main = 0, other = 0;
    for (const tid of fs.readdirSync("/proc/self/task")) {
      const stat = fs.readFileSync(`/proc/self/task/${tid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const seconds = (Number(fields[11]) + Number(fields[12])) / 100;
      if (Number(tid) === process.pid) main += seconds; else other += seconds;
    }
    fs.writeFileSync(out, `${main} ${other}\n`);
  });
}
