// The page's half of the web scenarios: each scenario of the table runs in
// a fresh page of the reader, its keys typed as browser key events (the
// Alt-digits through the page's own buttons) whenever the reader looks for
// a key, by the key feeder's rules, so that the page is given each key
// exactly where the host's run of the same script gives it. The snapshots
// go to DIR/Snn.SNP in the feeder's format, a file job's download to
// DIR/Snn.OUT and the printer's bytes to DIR/Snn.PRN, for
// `dos_scenarios check` to compare with the host's.
//
//   node scenarios.mjs TABLE PAGE.html DIR
import { readFileSync, writeFileSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { launchBrowser, openReader } from "./browser.mjs";
import { keyItems, pressKeyWord, pressBreak, snapshotRecord, waitForReader } from "./reader_driver.mjs";

const [table, pagePath, dir] = process.argv.slice(2);
const Kind = { End: 0, Key: 1, Mark: 2, Break: 3, BusyMark: 4 };
const ScriptRanOut = 2;
// The page's PC is a VGA.
const Machine = "svga_s3";

// The scenarios as dos_scenarios numbers them: Snn in the table's order.
function readTable(path) {
  const scenarios = [];
  for (const line of readFileSync(path, "latin1").split("\n")) {
    if (line === "" || line.startsWith("#")) continue;
    const [name, machines, options] = line.slice(0, line.indexOf(":")).trim().split(/\s+/);
    const s = { name, code: "S" + String(scenarios.length + 1).padStart(2, "0"), params: [], rows: 25 };
    for (const option of options === "-" ? [] : options.split(",")) {
      if (option.startsWith("param=")) s.params.push(option.slice(6));
      if (option.startsWith("rows=")) s.rows = Number(option.slice(5));
      if (option === "file") s.file = true;
      if (option === "printer") s.printer = true;
    }
    // Numbered as dos_scenarios numbers them, whichever machine they run on.
    s.onVga = machines === "all" || machines.split(",").includes(Machine);
    scenarios.push(s);
  }
  return scenarios;
}

async function runScenario(browser, s) {
  const url = pathToFileURL(pagePath).href + (s.rows !== 25 ? "?rows=" + s.rows : "") +
    (s.params.length ? "#" + s.params.map(encodeURIComponent).join("%20") : "");
  const { page, seen } = await openReader(browser, url, { paced: true });
  const items = keyItems(readFileSync(`${dir}/${s.code}.KEY`));
  // A kind of item the page cannot act on would leave the reader waiting.
  const unknown = items.find((item) => !Object.values(Kind).includes(item.kind));
  if (unknown !== undefined) throw new Error(`${s.name}: no page counterpart of item kind ${unknown.kind}`);
  const kind = (i) => (i < items.length ? items[i].kind : Kind.End);
  const records = [];
  let flags = 0;
  let next = 0;
  let lastWait = 0;
  const mark = async (kinds) => {
    while (kinds.includes(kind(next))) {
      records.push(await snapshotRecord(page, "S"));
      ++next;
    }
  };
  const give = async () => {
    const item = items[next++];
    if (item.kind === Kind.Break) await pressBreak(page);
    else await pressKeyWord(page, item.word);
  };
  for (;;) {
    const state = await waitForReader(page, lastWait);
    if (state.exitCode !== null) {
      records.push(await snapshotRecord(page, "X", state.exitCode));
      break;
    }
    lastWait = state.waitCount;
    if (state.waiting === 1) {
      // A key test that found nothing: busy marks, then the next key.
      await mark([Kind.BusyMark]);
      if (kind(next) === Kind.Key || kind(next) === Kind.Break) await give();
      else await page.evaluate(() => window.docreaderTest.goOn());
    } else if (state.waiting === 2) {
      // A read that would wait: every mark, then a key.
      await mark([Kind.Mark, Kind.BusyMark]);
      if (kind(next) === Kind.Key || kind(next) === Kind.Break) await give();
      else { flags |= ScriptRanOut; await pressKeyWord(page, 0x314e); }
    } else {
      // The idle call: the marks; a script that has run out ends the reader.
      await mark([Kind.Mark]);
      if (kind(next) === Kind.End) { flags |= ScriptRanOut; await pressKeyWord(page, 0x011b); }
      else await page.evaluate(() => window.docreaderTest.goOn());
    }
  }
  const outputs = await page.evaluate(() => window.docreaderTest.outputs());
  for (const output of outputs) {
    const path = `${dir}/${s.code}.${output.printer ? "PRN" : "OUT"}`;
    writeFileSync(path, Buffer.from(output.bytes));
  }
  if (s.printer && !outputs.some((o) => o.printer)) writeFileSync(`${dir}/${s.code}.PRN`, "");
  writeFileSync(`${dir}/${s.code}.SNP`, Buffer.concat([Buffer.from([flags]), ...records]));
  await page.close();
  const problems = [];
  if (seen.requests.length !== 1) problems.push("requests: " + seen.requests.join(" "));
  if (seen.errors.length) problems.push("errors: " + seen.errors.join(" | "));
  return problems;
}

const browser = await launchBrowser();
let status = 0;
try {
  // A few pages at a time, each scenario in its own.
  const queue = readTable(table).filter((s) => s.onVga);
  const worker = async () => {
    for (let s = queue.shift(); s; s = queue.shift()) {
      const problems = await runScenario(browser, s);
      for (const problem of problems) console.log(`FAIL page      ${s.name}: ${problem}`);
      if (problems.length) status = 1;
    }
  };
  await Promise.all([worker(), worker(), worker(), worker()]);
} finally {
  await browser.close();
}
process.exit(status);
