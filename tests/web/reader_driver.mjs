// Driving the paced page: its key words as the browser's key events, the
// wait for the reader to look for a key, and its screen as a snapshot
// record of the key feeder's file.
const Scan = {
  F1: 0x3b, ShiftF1: 0x54, CtrlF1: 0x5e, AltF1: 0x68, Home: 0x47, Up: 0x48, PgUp: 0x49,
  Left: 0x4b, Right: 0x4d, End: 0x4f, Down: 0x50, PgDn: 0x51, Ins: 0x52, Del: 0x53,
  CtrlPgUp: 0x84, CtrlPgDn: 0x76, Alt1: 0x78, Alt0: 0x81,
};
const CursorKeys = {
  [Scan.Home]: "Home", [Scan.Up]: "ArrowUp", [Scan.PgUp]: "PageUp", [Scan.Left]: "ArrowLeft",
  [Scan.Right]: "ArrowRight", [Scan.End]: "End", [Scan.Down]: "ArrowDown", [Scan.PgDn]: "PageDown",
  [Scan.Ins]: "Insert", [Scan.Del]: "Delete",
};
const TypedKeys = { 8: "Backspace", 13: "Enter", 27: "Escape", 32: "Space" };

// The key file's items: a flags byte, then kind, character, scan code.
export function keyItems(bytes) {
  const items = [];
  for (let at = 1; at + 2 < bytes.length && bytes[at] !== 0; at += 3) {
    items.push({ kind: bytes[at], word: bytes[at + 1] | (bytes[at + 2] << 8) });
  }
  return items;
}

// The browser key (and modifiers) that gives a key word, or a button of the
// page for the keys a browser keeps for itself.
export function keyFor(word) {
  const c = word & 0xff;
  const scan = word >> 8;
  if (c !== 0) return { key: TypedKeys[c] || String.fromCharCode(c), modifiers: [] };
  if (CursorKeys[scan]) return { key: CursorKeys[scan], modifiers: [] };
  if (scan === Scan.CtrlPgUp) return { key: "PageUp", modifiers: ["Control"] };
  if (scan === Scan.CtrlPgDn) return { key: "PageDown", modifiers: ["Control"] };
  if (scan >= Scan.Alt1 && scan <= Scan.Alt0) {
    return { button: "Alt" + (scan === Scan.Alt0 ? 0 : scan - Scan.Alt1 + 1) };
  }
  const groups = [[Scan.F1, []], [Scan.ShiftF1, ["Shift"]], [Scan.CtrlF1, ["Control"]], [Scan.AltF1, ["Alt"]]];
  for (const [first, modifiers] of groups) {
    if (scan >= first && scan < first + 10) return { key: "F" + (scan - first + 1), modifiers };
  }
  throw new Error("no browser key for the key word " + word.toString(16));
}

export async function pressKeyWord(page, word) {
  const how = keyFor(word);
  if (how.button !== undefined) {
    await page.click(`#keys button[data-key="${how.button}"]`);
    return;
  }
  for (const modifier of how.modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(how.key);
  for (const modifier of how.modifiers.reverse()) await page.keyboard.up(modifier);
}

export async function pressBreak(page) {
  await page.keyboard.down("Control");
  await page.keyboard.press("Pause");
  await page.keyboard.up("Control");
}

// Waits until the reader looks for a key again (a wait after the one
// counted `after`) or has ended; its state then.
export async function waitForReader(page, after) {
  await page.waitForFunction(
    (after) => {
      const s = window.docreaderTest && window.docreaderTest.state();
      return s && (s.exitCode !== null || (s.waiting !== null && s.waitCount > after));
    },
    { timeout: 20000, polling: 5 }, after);
  return page.evaluate(() => window.docreaderTest.state());
}

export async function snapshotRecord(page, kind, exitCode = 0) {
  const s = await page.evaluate(() => window.docreaderTest.snapshot());
  return Buffer.from([kind.charCodeAt(0), s.rows, s.column, s.row, s.cursorStart, s.cursorEnd,
    s.mode, exitCode, s.blink, ...s.cells]);
}
