// The page's own tests, beside the scenarios: the key table, the screen as
// drawn against the PC's cells, the waits that run nothing, a burst of keys,
// a resize, a file job's real download, the printer's pages, and pages
// built for a user's own text, hostile text among them.
//
//   node page_tests.mjs HOST_BUILD WORKDIR
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { launchBrowser, openReader } from "./browser.mjs";
import { waitForReader } from "./reader_driver.mjs";

const [build, work] = process.argv.slice(2);
const manualPage = `${build}/docreader.html`;
const failures = [];
const tests = [];
const test = (name, body) => tests.push({ name, body });

function expectEqual(actual, expected, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: ${a.slice(0, 300)}, not ${e.slice(0, 300)}`);
}
function expect(condition, what) {
  if (!condition) throw new Error(what);
}
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitingPage(browser, url, options = {}) {
  const opened = await openReader(browser, url, options);
  await opened.page.waitForFunction(() => document.body.dataset.state === "waiting", { timeout: 10000 });
  return opened;
}

function screenRows(page) {
  return page.$$eval("#rows .row", (rows) => rows.map((row) => row.textContent));
}

// The number on the status row: the last line the screen shows.
async function bottomLine(page) {
  const rows = await screenRows(page);
  return Number(rows[rows.length - 1].trim().split(/\s+/).pop());
}

function buildPage(name, text, options = []) {
  mkdirSync(`${work}/built`, { recursive: true });
  writeFileSync(`${work}/built/${name}.txt`, text);
  execFileSync(`${build}/docreader-build`,
    ["--html", ...options, `${work}/built/${name}.txt`, `${work}/built/${name}.html`], { stdio: "pipe" });
  return pathToFileURL(`${work}/built/${name}.html`).href;
}

test("browser keys and the page's buttons become the PC's key words", async (browser) => {
  const { page } = await openReader(browser, pathToFileURL(manualPage).href, { paced: true });
  await page.waitForFunction(() => window.docreaderTest);
  const cases = [
    [{ key: "PageDown", code: "PageDown" }, 0x5100],
    [{ key: "PageDown", code: "PageDown", ctrlKey: true }, 0x7600],
    [{ key: "PageUp", code: "PageUp", ctrlKey: true }, 0x8400],
    [{ key: "ArrowUp", code: "Numpad8" }, 0x4800],
    [{ key: "Home", code: "Home", altKey: true }, 0x9700],
    [{ key: "F1", code: "F1" }, 0x3b00],
    [{ key: "F5", code: "F5", shiftKey: true }, 0x5800],
    [{ key: "F10", code: "F10", ctrlKey: true }, 0x6700],
    [{ key: "F2", code: "F2", altKey: true }, 0x6900],
    [{ key: "F12", code: "F12", shiftKey: true }, 0x8800],
    [{ key: "1", code: "Digit1", altKey: true }, 0x7800],
    [{ key: "0", code: "Digit0", altKey: true }, 0x8100],
    [{ key: "d", code: "KeyD", altKey: true }, 0x2000],
    [{ key: "m", code: "KeyM", altKey: true }, 0x3200],
    [{ key: "Escape", code: "Escape" }, 0x011b],
    [{ key: "Enter", code: "Enter" }, 0x1c0d],
    [{ key: "Backspace", code: "Backspace" }, 0x0e08],
    [{ key: "Tab", code: "Tab", shiftKey: true }, 0x0f00],
    [{ key: "f", code: "KeyF" }, 0x66],
    [{ key: "F", code: "KeyF", shiftKey: true }, 0x46],
    [{ key: "é", code: "Digit2" }, 0x82],
    [{ key: "l", code: "KeyL", ctrlKey: true }, 12],
    [{ key: "v", code: "KeyV", ctrlKey: true }, null],
    [{ key: "€", code: "KeyE" }, null],
    [{ key: "Shift", code: "ShiftLeft", shiftKey: true }, null],
  ];
  for (const [init, word] of cases) {
    expectEqual(await page.evaluate((init) => window.docreaderTest.keyWord(init), init), word,
      "key " + JSON.stringify(init));
  }
  const altDigits = Array.from({ length: 9 }, (_, i) => [`Alt-${i + 1}`, (0x78 + i) << 8]);
  expectEqual(await page.evaluate(() => window.docreaderTest.buttons()), [
    ["Esc", 0x011b], ["Enter", 0x1c0d], ["F1", 0x3b00], ["PgUp", 0x4900], ["PgDn", 0x5100],
    ["\u2191", 0x4800], ["\u2193", 0x5000], ["Home", 0x4700], ["End", 0x4f00],
    ...altDigits, ["Alt-0", 0x8100], ["Ctrl-Break", "break"],
  ], "the key words of the page's buttons");
  await page.close();
});

test("the screen shows each cell's glyph and colours, blinking as the switch says", async (browser) => {
  // Scheme 15 has bit 7 set in its text colours: bright backgrounds, as the
  // reader turns blinking off.
  const { page } = await openReader(browser, pathToFileURL(manualPage).href + "#15", { paced: true });
  await waitForReader(page, 0);
  const snap = await page.evaluate(() => window.docreaderTest.snapshot());
  const glyphs = await page.evaluate(() => window.docreaderTest.glyphs());
  const drawn = await page.$$eval("#rows .row", (rows) => rows.map((row) =>
    Array.from(row.children).flatMap((span) => Array.from(span.textContent, () => span.className))));
  const texts = await screenRows(page);
  for (let r = 0; r < snap.rows; ++r) {
    const cells = snap.cells.slice(r * 160, (r + 1) * 160);
    const text = Array.from({ length: 80 }, (_, c) => String.fromCodePoint(glyphs[cells[c * 2]])).join("");
    expectEqual(texts[r], text, `row ${r + 1}'s text`);
    const classes = Array.from({ length: 80 }, (_, c) => {
      const attr = cells[c * 2 + 1];
      const background = snap.blink ? (attr >> 4) & 7 : attr >> 4;
      return `f${attr & 15} b${background}` + (snap.blink && attr & 0x80 ? " blink" : "");
    });
    expectEqual(drawn[r], classes, `row ${r + 1}'s colours`);
  }
  expectEqual(snap.blink, 0, "the reader's blink switch (bright backgrounds)");
  expect(snap.cells.some((value, i) => i % 2 === 1 && value >= 0x80), "no cell with bit 7 set");
  await page.close();
});

test("the PC cursor is drawn where the reader put it, in its shape, and hidden when it hides it", async (browser) => {
  const { page } = await openReader(browser, pathToFileURL(manualPage).href, { paced: true });
  let state = await waitForReader(page, 0);
  const cursor = () => page.$eval("#cursor", (c) => ({ hidden: c.hidden, left: c.style.left, top: c.style.top, height: c.style.height }));
  expectEqual((await cursor()).hidden, true, "the cursor at the page");
  // The find prompt shows the cursor in the field.
  await page.keyboard.press("f");
  state = await waitForReader(page, state.waitCount);
  const snap = await page.evaluate(() => window.docreaderTest.snapshot());
  expectEqual(await cursor(), {
    hidden: false, left: snap.column + "ch", top: (snap.row + snap.cursorStart / 8) * 1.25 + "em",
    height: ((snap.cursorEnd - snap.cursorStart + 1) / 8) * 1.25 + "em",
  }, "the cursor in the find field");
  expect(snap.row === snap.rows - 1 && snap.column > 0, "the field is on the status row");
  await page.close();
});

test("the Rows setting gives the reader 50 rows at its page and 25 again", async (browser) => {
  const { page } = await waitingPage(browser, pathToFileURL(manualPage).href);
  const first = await bottomLine(page);
  for (const rows of [50, 25]) {
    await page.select("#rows-setting", String(rows));
    await page.waitForFunction((rows) => document.querySelectorAll("#rows .row").length === rows &&
      /\d$/.test(document.querySelectorAll("#rows .row")[rows - 1].textContent.trim()), { timeout: 5000 }, rows);
    expectEqual(await bottomLine(page), first + rows - 25, `the last line shown on ${rows} rows`);
  }
  await page.close();
});

test("a reader waiting for a key runs no timer and requests no frame", async (browser) => {
  const { page } = await openReader(browser, pathToFileURL(manualPage).href, {});
  await page.evaluateOnNewDocument(() => {});
  await page.evaluate(() => {
    window.calls = { timers: 0, frames: 0 };
    const setTimer = window.setTimeout;
    window.setTimeout = (...args) => { window.calls.timers += 1; return setTimer(...args); };
    const setRepeat = window.setInterval;
    window.setInterval = (...args) => { window.calls.timers += 1; return setRepeat(...args); };
    const frame = window.requestAnimationFrame;
    window.requestAnimationFrame = (...args) => { window.calls.frames += 1; return frame(...args); };
  });
  await page.waitForFunction(() => document.body.dataset.state === "waiting");
  // The help box waits through key tests, not the idle call.
  await page.keyboard.press("F1");
  await pause(200);
  for (const where of ["the help box", "the page"]) {
    const before = await page.evaluate(() => ({ ...window.calls, state: document.body.dataset.state }));
    await pause(1000);
    const after = await page.evaluate(() => ({ ...window.calls, state: document.body.dataset.state }));
    expectEqual(after, { ...before, state: "waiting" }, `timers and frames while waiting at ${where}`);
    await page.keyboard.press("x");
    await pause(200);
  }
  // A message's hold is the one timer.
  await page.keyboard.press("f");
  await page.keyboard.type("zzqq");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.body.dataset.state === "sleeping");
  expectEqual(await page.evaluate(() => window.calls.timers), 1, "timers for NOT FOUND's hold");
  await page.close();
});

test("a burst of 2,000 Down keys is acted on in full and in order", async (browser) => {
  const lines = Array.from({ length: 2100 }, (_, i) => String(i + 1)).join("\n") + "\n";
  const { page } = await waitingPage(browser, buildPage("lines", lines));
  const first = await bottomLine(page);
  for (let i = 0; i < 2000; ++i) page.keyboard.press("ArrowDown");
  page.keyboard.press("ArrowUp");
  await page.keyboard.press("ArrowUp");
  await page.waitForFunction((want) => {
    const rows = document.querySelectorAll("#rows .row");
    return rows[rows.length - 1].textContent.trim().endsWith(" " + want);
  }, { timeout: 20000 }, first + 1998);
  const rows = await screenRows(page);
  expectEqual(rows[1].trim(), String(first + 1998 - 22), "the top document row after the burst");
  await page.close();
});

test("a resized window keeps 80 columns on one line each", async (browser) => {
  const { page } = await waitingPage(browser, pathToFileURL(manualPage).href);
  for (const [width, height] of [[480, 360], [1600, 1000], [800, 300], [420, 900]]) {
    await page.setViewport({ width, height });
    await pause(100);
    const shape = await page.evaluate(() => {
      const rows = Array.from(document.querySelectorAll("#rows .row"));
      const box = document.getElementById("screen").getBoundingClientRect();
      return {
        lengths: [...new Set(rows.map((row) => Array.from(row.textContent).length))],
        // A run of text that wrapped would have a box on each line.
        lineHeights: [...new Set(rows.flatMap((row) => Array.from(row.children, (span) => span.getClientRects().length)))],
        fits: box.width <= window.innerWidth,
      };
    });
    expectEqual(shape, { lengths: [80], lineHeights: [1], fits: true }, `the screen at ${width}x${height}`);
  }
  await page.close();
});

test("a file job downloads the bytes the host writes", async (browser) => {
  const downloads = `${work}/downloads`;
  mkdirSync(downloads, { recursive: true });
  const { page } = await waitingPage(browser, pathToFileURL(manualPage).href);
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  for (const key of ["p", "f", "w", "n"]) await page.keyboard.press(key);
  // A printable first key replaces the name offered.
  await page.keyboard.type("my-copy.txt");
  await page.keyboard.press("Enter");
  for (let i = 0; i < 100 && !readdirSync(downloads).includes("my-copy.txt"); ++i) await pause(100);
  const host = readFileSync(`${work}/host/S06/OUTFILE`);
  expect(readdirSync(downloads).includes("my-copy.txt"), "no download named my-copy.txt");
  expect(Buffer.compare(readFileSync(`${downloads}/my-copy.txt`), host) === 0, "the downloaded bytes differ from the host's file");
  await page.close();
});

// The printer's bytes as pages of lines of text: ESC sequences dropped, a
// form feed ends a page.
function printedText(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; ++i) {
    if (bytes[i] === 0x1b) { i += bytes[i + 1] === 0x43 || bytes[i + 1] === 0x2d ? 2 : 1; continue; }
    text += String.fromCharCode(bytes[i]);
  }
  return text.split("\f").map((page) => page.split("\r\n")).filter((lines, i, all) => i < all.length - 1 || lines.join("") !== "");
}

test("the printer's pages hold the job's text and page breaks", async (browser) => {
  const { page } = await openReader(browser, pathToFileURL(manualPage).href, { paced: false });
  await page.waitForFunction(() => document.body.dataset.state === "waiting");
  for (const key of ["p", "p", "w", "Enter", "n", "y"]) {
    await page.keyboard.press(key);
    await pause(30);
  }
  await page.waitForFunction(() => document.querySelectorAll("#printout .printed-page").length > 0);
  const pages = await page.$$eval("#printout .printed-page", (pages) =>
    pages.map((p) => Array.from(p.children, (line) => line.textContent)));
  // Printed, every line takes a line's room, an empty one too.
  await page.evaluate(() => document.querySelector("#printout .job").classList.add("chosen"));
  await page.emulateMediaType("print");
  const heights = await page.$$eval("#printout .printed-page > div", (lines) => [...new Set(lines.map((l) => l.offsetHeight))]);
  expect(heights.length === 1 && heights[0] > 0, "printed lines of heights " + heights.join(", "));
  const host = printedText(readFileSync(`${work}/host/S10/LPT1.PRN`));
  expect(host.length > 1, "the host's job has more than one page");
  expectEqual(pages.length, host.length, "pages");
  for (let i = 0; i < host.length; ++i) {
    expectEqual(pages[i].map((l) => l.trimEnd()).join("\n").trimEnd(),
      host[i].map((l) => l.trimEnd()).join("\n").trimEnd(), `page ${i + 1}`);
  }
  await page.close();
});

test("a page built for a user's text shows it, markup and script as characters", async (browser) => {
  const hostile = "Plain words first\n<script>alert(1)</script>\n<img src=x onerror=alert(2)>\n" +
    "&lt; \"quoted\" 'single' &amp;\n";
  const { page, seen } = await waitingPage(browser, buildPage("hostile", hostile));
  const rows = (await screenRows(page)).map((row) => row.trimEnd());
  for (const line of hostile.trimEnd().split("\n")) {
    expect(rows.includes(line), `the row "${line}" is not on the screen: ${JSON.stringify(rows.slice(0, 6))}`);
  }
  await page.keyboard.press("PageDown");
  await pause(300);
  expectEqual(await page.$$eval("img, #rows script", (found) => found.length), 0, "elements made from the text");
  expectEqual(seen.dialogs, [], "dialogs");
  expectEqual(seen.errors, [], "console errors");
  expectEqual(seen.requests.length, 1, "requests (the page itself only)");
  await page.close();
});

test("the wheel moves lines; Esc ends with the screen kept and a new start offered; Ctrl-Break's button", async (browser) => {
  const { page } = await waitingPage(browser, pathToFileURL(manualPage).href);
  const first = await bottomLine(page);
  await page.mouse.move(300, 200);
  await page.mouse.wheel({ deltaY: 120 });
  await page.waitForFunction((first) => {
    const rows = document.querySelectorAll("#rows .row");
    return !rows[rows.length - 1].textContent.trim().endsWith(" " + first);
  }, { timeout: 5000 }, first);
  expect((await bottomLine(page)) > first, "the wheel did not move the page forward");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.body.dataset.state === "ended");
  expectEqual(await page.$eval("#ended-text", (e) => e.textContent), "The reader has ended (exit code 0).", "the end");
  expectEqual([...new Set((await screenRows(page)).map((row) => row.trim()))], [""], "the shut-down screen");
  await page.click("#restart");
  await page.waitForFunction(() => document.body.dataset.state === "waiting");
  expectEqual(await bottomLine(page), first, "the first screen again");
  expect(await page.$eval("#ended", (e) => e.hidden), "the end's offer stays shown");
  await page.click('#keys button[data-key="break"]');
  await page.waitForFunction(() => document.body.dataset.state === "ended");
  expectEqual(await page.$eval("#ended-text", (e) => e.textContent), "The reader has ended (exit code 255).", "Ctrl-Break");
  const rows = await screenRows(page);
  expect(rows.join("").includes("^C"), "no ^C on the screen");
  await page.close();
});

test("the page is self-contained and small, and its policy allows no connection", async () => {
  const page = readFileSync(manualPage, "latin1");
  expect(page.length <= 200 * 1024, `the page has ${page.length} bytes, more than 200 KB`);
  const policy = /Content-Security-Policy" content="([^"]*)"/.exec(page)[1];
  expect(policy.startsWith("default-src 'none'; script-src 'sha256-"), "policy: " + policy);
  expect(!/https?:|src=["'](?!data)/.test(page.replace(/<script type="application\/octet-stream"[^]*?<\/script>/, "")),
    "the page names something to fetch");
});

const browser = await launchBrowser();
try {
  for (const { name, body } of tests) {
    try {
      await body(browser);
      console.log(`ok   page      ${name}`);
    } catch (error) {
      failures.push(name);
      console.log(`FAIL page      ${name}\n       ${error.message}`);
    }
  }
} finally {
  await browser.close();
}
process.exit(failures.length ? 1 : 0);
