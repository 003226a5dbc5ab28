// The reader's page: runs the reader's WebAssembly module, draws its PC's
// text screen cell for cell, maps the browser's keys to the PC's key words,
// and turns its print jobs into downloads and printed pages. The document
// is untrusted text: it reaches the page only through text nodes.
"use strict";
(() => {
  // Code page 437 as the terminal shows it, and the PC's scan codes; both
  // are written in when the page is made.
  const Glyphs = /*@GLYPHS@*/[];
  const Scan = /*@SCANCODES@*/{};

  const Columns = 80;
  // The module's memory, as its link asks for it (platform/web/CMakeLists.txt).
  const MemoryPages = 4;
  const AsyncifyNormal = 0, AsyncifyUnwinding = 1, AsyncifyRewinding = 2;
  const WaitAtIdle = 0, WaitAtPoll = 1, WaitAtRead = 2;
  const encoder = new TextEncoder();

  const screen = document.getElementById("screen");
  const rowsBox = document.getElementById("rows");
  const cursorBox = document.getElementById("cursor");
  const rowsSetting = document.getElementById("rows-setting");
  const outputsBox = document.getElementById("outputs");
  const endedBox = document.getElementById("ended");
  const endedText = document.getElementById("ended-text");
  const printout = document.getElementById("printout");

  // The byte of each glyph, for typed characters.
  const ByteOfGlyph = new Map();
  Glyphs.forEach((codePoint, byte) => {
    if (!ByteOfGlyph.has(codePoint)) ByteOfGlyph.set(codePoint, byte);
  });
  for (let c = 32; c < 127; ++c) ByteOfGlyph.set(c, c);

  // --- The page's settings and command line, from its address: ?rows=50
  // for the rows, #5 (or #3%204) for the command line.
  const query = new URLSearchParams(location.search);
  if (["25", "43", "50"].includes(query.get("rows"))) rowsSetting.value = query.get("rows");
  const params = decodeURIComponent(location.hash.replace(/^#/, "")).split(/[ \t]+/).filter((p) => p !== "");

  // --- One run of the module.
  let run = null;

  function newRun() {
    return {
      exports: null, memory: null, keys: [], breakRequested: false, exitCode: null,
      wake: null, waiting: null, waitCount: 0, fault: null, lastRows: [],
      resumeValue: 0, pending: null, output: null, namesWritten: new Set(),
    };
  }

  function bytesAt(address, length) {
    return new Uint8Array(run.memory.buffer, address, length);
  }
  function textAt(address, length) {
    return Array.from(bytesAt(address, length), (b) => String.fromCharCode(b)).join("");
  }

  // The PC state record of the module (platform/web/web_pc.h).
  function pcState() {
    const view = new DataView(run.memory.buffer, run.exports.pc_state(), 12);
    return {
      videoRam: view.getUint32(0, true), rows: view.getUint8(4), mode: view.getUint8(5),
      column: view.getUint8(6), row: view.getUint8(7), cursorStart: view.getUint8(8),
      cursorEnd: view.getUint8(9), blink: view.getUint8(10),
    };
  }

  // --- The screen: one element a row, one span a run of cells in one
  // attribute; a row is made again only when its cells changed.
  function drawScreen() {
    const pc = pcState();
    if (pc.videoRam === 0) return;
    const ram = bytesAt(pc.videoRam, pc.rows * Columns * 2);
    while (rowsBox.children.length > pc.rows) rowsBox.lastChild.remove();
    while (rowsBox.children.length < pc.rows) {
      const row = document.createElement("div");
      row.className = "row";
      rowsBox.appendChild(row);
      run.lastRows.length = 0;
    }
    for (let r = 0; r < pc.rows; ++r) {
      const cells = ram.subarray(r * Columns * 2, (r + 1) * Columns * 2);
      const key = pc.blink + ":" + cells.join(",");
      if (run.lastRows[r] === key) continue;
      run.lastRows[r] = key;
      drawRow(rowsBox.children[r], cells, pc.blink === 1);
    }
    drawCursor(pc);
    fitScreen();
    if (!run.titled) {
      // The window's title: the title row as the reader first draws it.
      run.titled = true;
      document.title = rowsBox.children[0].textContent.trim() || "docreader";
    }
  }

  function drawRow(rowBox, cells, blink) {
    const spans = [];
    let c = 0;
    while (c < Columns) {
      const attr = cells[c * 2 + 1];
      let text = "";
      let end = c;
      while (end < Columns && cells[end * 2 + 1] === attr) {
        text += String.fromCodePoint(Glyphs[cells[end * 2]]);
        ++end;
      }
      const span = document.createElement("span");
      const background = blink ? (attr >> 4) & 7 : attr >> 4;
      span.className = "f" + (attr & 15) + " b" + background + (blink && attr & 0x80 ? " blink" : "");
      span.textContent = text;
      spans.push(span);
      c = end;
    }
    rowBox.replaceChildren(...spans);
  }

  // The PC cursor: scan lines start..end of the cell's eight, hidden as a
  // VGA hides it (start past end, bit 5 of start, or start past the cell).
  function drawCursor(pc) {
    const hidden = pc.cursorStart > pc.cursorEnd || (pc.cursorStart & 0x20) !== 0 ||
      pc.cursorStart > 7 || pc.row >= pc.rows || pc.column >= Columns;
    cursorBox.hidden = hidden;
    if (hidden) return;
    const end = Math.min(pc.cursorEnd, 7);
    cursorBox.style.left = pc.column + "ch";
    cursorBox.style.top = (pc.row + pc.cursorStart / 8) * 1.25 + "em";
    cursorBox.style.height = ((end - pc.cursorStart + 1) / 8) * 1.25 + "em";
  }

  // 80 columns across the window, as large as both width and height allow.
  function fitScreen() {
    const rows = Math.max(rowsBox.children.length, 25);
    const keysHeight = document.getElementById("keys").offsetHeight + 40;
    const byWidth = (window.innerWidth * 0.98) / (Columns * 0.602);
    const byHeight = (window.innerHeight - keysHeight) / (rows * 1.25);
    screen.style.fontSize = Math.max(6, Math.min(byWidth, byHeight)) + "px";
  }
  window.addEventListener("resize", fitScreen);

  // --- Keys: the browser's key events as the PC keyboard's key words (scan
  // code high, character low); an extended key has character 0.
  const extended = (scan) => scan << 8;
  const CursorKeys = {
    ArrowUp: [Scan.Up, Scan.Up, Scan.CtrlUp, Scan.AltUp],
    ArrowDown: [Scan.Down, Scan.Down, Scan.CtrlDown, Scan.AltDown],
    ArrowLeft: [Scan.Left, Scan.Left, Scan.CtrlLeft, Scan.AltLeft],
    ArrowRight: [Scan.Right, Scan.Right, Scan.CtrlRight, Scan.AltRight],
    Home: [Scan.Home, Scan.Home, Scan.CtrlHome, Scan.AltHome],
    End: [Scan.End, Scan.End, Scan.CtrlEnd, Scan.AltEnd],
    PageUp: [Scan.PgUp, Scan.PgUp, Scan.CtrlPgUp, Scan.AltPgUp],
    PageDown: [Scan.PgDn, Scan.PgDn, Scan.CtrlPgDn, Scan.AltPgDn],
    Insert: [Scan.Ins, Scan.Ins, Scan.CtrlIns, Scan.AltIns],
    Delete: [Scan.Del, Scan.Del, Scan.CtrlDel, Scan.AltDel],
  };
  const LetterRows = ["QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"];
  const LetterRowStarts = [Scan.AltQ, Scan.AltA, Scan.AltZ];
  const AltPunctuation = {
    Minus: Scan.AltMinus, Equal: Scan.AltEquals, BracketLeft: Scan.AltLeftBracket,
    BracketRight: Scan.AltRightBracket, Semicolon: Scan.AltSemicolon, Quote: Scan.AltQuote,
    Backquote: Scan.AltBackquote, Backslash: Scan.AltBackslash, Comma: Scan.AltComma,
    Period: Scan.AltPeriod, Slash: Scan.AltSlash, Enter: Scan.AltEnter,
    Backspace: Scan.AltBackspace, Tab: Scan.AltTab,
  };

  // The modifier column of the PC's tables: 0 plain, 1 Shift, 2 Ctrl, 3 Alt.
  function modifierColumn(e) {
    return e.altKey ? 3 : e.ctrlKey ? 2 : e.shiftKey ? 1 : 0;
  }

  function functionKey(e) {
    const match = /^F([0-9]+)$/.exec(e.key);
    if (!match) return null;
    const n = Number(match[1]);
    const column = modifierColumn(e);
    if (n >= 1 && n <= 10) {
      return extended([Scan.F1, Scan.ShiftF1, Scan.CtrlF1, Scan.AltF1][column] + n - 1);
    }
    if (n === 11 || n === 12) {
      return extended([Scan.F11, Scan.ShiftF11, Scan.CtrlF11, Scan.AltF11][column] + n - 11);
    }
    return null;
  }

  function altKey(e) {
    const letter = /^Key([A-Z])$/.exec(e.code);
    if (letter) {
      for (let r = 0; r < LetterRows.length; ++r) {
        const at = LetterRows[r].indexOf(letter[1]);
        if (at >= 0) return extended(LetterRowStarts[r] + at);
      }
    }
    const digit = /^Digit([0-9])$/.exec(e.code);
    if (digit) return extended(digit[1] === "0" ? Scan.Alt0 : Scan.Alt1 + Number(digit[1]) - 1);
    return AltPunctuation[e.code] !== undefined ? extended(AltPunctuation[e.code]) : null;
  }

  // The key word of a key event, or null for a key the reader is not given.
  function keyWord(e) {
    if (e.metaKey) return null;
    if (CursorKeys[e.key]) return extended(CursorKeys[e.key][modifierColumn(e)]);
    const fKey = functionKey(e);
    if (fKey !== null) return fKey;
    if (e.altKey && !e.ctrlKey) return altKey(e);
    switch (e.key) {
      case "Escape": return 0x011B;
      case "Enter": return 0x1C0D;
      case "Backspace": return 0x0E08;
      case "Tab": return e.shiftKey ? extended(Scan.ShiftTab) : 0x0F09;
    }
    if (e.ctrlKey && !e.altKey) {
      // Ctrl with a letter is its control character; Ctrl-C with a selection
      // and Ctrl-V stay the browser's copy and paste.
      const letter = /^Key([A-Z])$/.exec(e.code);
      if (!letter || letter[1] === "V" || (letter[1] === "C" && String(window.getSelection()) !== "")) {
        return null;
      }
      return letter[1].charCodeAt(0) - 64;
    }
    const chars = Array.from(e.key);
    if (chars.length !== 1) return null;
    const byte = ByteOfGlyph.get(chars[0].codePointAt(0));
    return byte === undefined || byte === 0 ? null : byte;
  }

  function isBreak(e) {
    return (e.ctrlKey && (e.code === "Pause" || e.key === "Pause")) || e.key === "Cancel";
  }

  function typeKey(word) {
    if (!run || run.exitCode !== null) return;
    run.keys.push(word);
    wakeUp();
  }

  function requestBreak() {
    if (!run || run.exitCode !== null) return;
    // As the PC keyboard does: the buffer emptied, the word 0000h left in it.
    run.keys.length = 0;
    run.keys.push(0);
    run.breakRequested = true;
    wakeUp();
  }

  document.addEventListener("keydown", (e) => {
    if (e.target instanceof HTMLSelectElement || !run) return;
    if (isBreak(e)) {
      e.preventDefault();
      requestBreak();
      return;
    }
    const word = keyWord(e);
    if (word === null) return;
    e.preventDefault();
    typeKey(word);
  });

  // The key word of a button of the page: data-key names the key as the
  // scan code table does (Alt1 to Alt9 counted on from Alt1).
  function buttonWord(name) {
    if (name === "Esc") return 0x011b;
    if (name === "Enter") return 0x1c0d;
    const altDigit = /^Alt([1-9])$/.exec(name);
    return extended(altDigit ? Scan.Alt1 + Number(altDigit[1]) - 1 : Scan[name]);
  }

  document.getElementById("keys").addEventListener("click", (e) => {
    const button = e.target.closest("button[data-key]");
    if (!button) return;
    if (button.dataset.key === "break") requestBreak();
    else typeKey(buttonWord(button.dataset.key));
    screen.focus();
  });

  // The mouse wheel moves a line a step, as Up and Down do.
  let wheelRest = 0;
  screen.addEventListener("wheel", (e) => {
    e.preventDefault();
    const lineHeight = parseFloat(screen.style.fontSize || "16") * 1.25;
    wheelRest += e.deltaMode === 0 ? e.deltaY / lineHeight : e.deltaY;
    while (wheelRest >= 1) { typeKey(extended(Scan.Down)); wheelRest -= 1; }
    while (wheelRest <= -1) { typeKey(extended(Scan.Up)); wheelRest += 1; }
  }, { passive: false });

  rowsSetting.addEventListener("change", () => {
    wakeUp();
    screen.focus();
  });

  // --- Waiting: the module unwinds to the browser at a wait and is resumed
  // by a key, a Ctrl-Break, a change of the rows or the timer.
  function wakeUp() {
    if (run && run.wake) {
      const wake = run.wake;
      run.wake = null;
      wake();
    }
  }

  function waitForKey(reason) {
    run.waiting = reason;
    run.waitCount += 1;
    document.body.dataset.state = "waiting";
    return new Promise((resolve) => { run.wake = resolve; });
  }

  function sleep(milliseconds) {
    if (paced) return null;  // a test script's clock does not run
    document.body.dataset.state = "sleeping";
    return new Promise((resolve) => setTimeout(resolve, milliseconds));
  }

  // A page call that may wait: the first time through, it returns the
  // promise's place and the module unwinds; when the promise is kept the
  // module is rewound into the same call, which then returns.
  function waiting(start) {
    return (...args) => {
      if (run.exports.asyncify_get_state() === AsyncifyRewinding) {
        run.exports.asyncify_stop_rewind();
        return;
      }
      const promise = start(...args);
      if (promise === null) return;
      run.pending = promise;
      run.exports.asyncify_start_unwind(run.suspendData);
    };
  }

  // --- Print jobs: a file becomes a download, the printer a printed page.
  function outputOpen(address, length, printer) {
    const name = textAt(address, length);
    run.output = { name, printer: printer !== 0, chunks: [] };
    return 1;
  }
  function outputWrite(address, count) {
    if (!run.output) return 0;
    run.output.chunks.push(bytesAt(address, count).slice());
    return 1;
  }
  function outputClose() {
    const output = run.output;
    run.output = null;
    if (!output) return;
    const bytes = new Uint8Array(output.chunks.reduce((n, c) => n + c.length, 0));
    let at = 0;
    for (const chunk of output.chunks) { bytes.set(chunk, at); at += chunk.length; }
    if (!output.printer) run.namesWritten.add(output.name.toUpperCase());
    offerOutput(output.name, output.printer, bytes);
  }


  // --- The printer's pages: the ESC/P stream laid out as the printer would
  // put it on paper. Lines end at LF (CR goes back to the line's start),
  // pages at a form feed or when the page length (ESC C n, in lines) is
  // full; bold (ESC E/F), underline (ESC - n), italic (ESC 4/5), double
  // strike (ESC G/H) and condensed (SI, ESC SI; DC2 ends it) style the text.
  // One piece: a walk over the stream whose state (the style, the line, the
  // page and its length) every kind of byte shares.
  function layOutPrintout(bytes) {
    const section = document.createElement("section");
    section.className = "job";
    const style = { b: false, u: false, i: false, c: false, d: false };
    let pageLength = 66;
    let page = null;
    let line = null;
    let linesOnPage = 0;
    let column = 0;
    const newPage = () => {
      page = document.createElement("div");
      page.className = "printed-page";
      section.appendChild(page);
      linesOnPage = 0;
      newLine();
    };
    const newLine = () => {
      line = document.createElement("div");
      page.appendChild(line);
      column = 0;
    };
    const put = (text) => {
      const span = document.createElement("span");
      span.className = Object.keys(style).filter((k) => style[k]).join(" ");
      span.textContent = text;
      line.appendChild(span);
      column += text.length;
    };
    newPage();
    for (let i = 0; i < bytes.length; ++i) {
      const b = bytes[i];
      if (b === 0x1B) {
        const command = bytes[++i];
        const argument = bytes[i + 1];
        switch (command) {
          case 0x43: // C: page length in lines, or C 0 n in inches
            pageLength = argument === 0 ? bytes[i + 2] * 6 : argument;
            i += argument === 0 ? 2 : 1;
            break;
          case 0x2D: style.u = (argument & 1) === 1; ++i; break;
          case 0x45: style.b = true; break;
          case 0x46: style.b = false; break;
          case 0x34: style.i = true; break;
          case 0x35: style.i = false; break;
          case 0x47: style.d = true; break;
          case 0x48: style.d = false; break;
          case 0x0F: style.c = true; break;
          default: break;
        }
      } else if (b === 0x0F) {
        style.c = true;
      } else if (b === 0x12) {
        style.c = false;
      } else if (b === 0x0C) {
        newPage();
      } else if (b === 0x0A) {
        if (++linesOnPage >= pageLength) newPage();
        else newLine();
      } else if (b === 0x0D) {
        column = 0;
      } else if (b >= 0x20) {
        put(String.fromCodePoint(Glyphs[b]));
      }
    }
    // A job that ends with its form feed leaves no empty page after it.
    if (page.textContent === "" && section.children.length > 1) page.remove();
    return section;
  }

  const outputs = [];
  function offerOutput(name, printer, bytes) {
    const job = { name: printer ? "LPT1.PRN" : name, printer, bytes };
    outputs.push(job);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = job.name;
    link.textContent = (printer ? "Printer bytes" : "Download " + job.name) + " (" + bytes.length + " bytes)";
    outputsBox.appendChild(link);
    if (printer) {
      const section = layOutPrintout(bytes);
      printout.appendChild(section);
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = "Print the printer's pages";
      button.addEventListener("click", () => {
        for (const other of printout.children) other.classList.toggle("chosen", other === section);
        window.print();
      });
      outputsBox.appendChild(button);
    } else if (!paced) {
      link.click();
    }
  }

  // --- Starting and ending.
  function endRun(code, fault) {
    run.exitCode = code;
    run.fault = fault;
    document.body.dataset.state = "ended";
    drawScreen();
    endedText.textContent = fault
      ? "The reader stopped on a fault (" + fault + ")."
      : "The reader has ended (exit code " + code + ").";
    endedBox.hidden = false;
  }

  function pageCalls() {
    return {
      wait_for_key: waiting((reason) => {
        if (!paced && (run.keys.length > 0 || run.breakRequested)) return null;
        drawScreen();
        return waitForKey(reason);
      }),
      sleep: waiting((milliseconds) => {
        drawScreen();
        return sleep(milliseconds);
      }),
      key_count: () => run.keys.length,
      take_key: () => run.keys.shift() || 0,
      break_requested: () => (run.breakRequested ? 1 : 0),
      paced: () => (paced ? 1 : 0),
      bell: () => {},
      rows_wanted: () => Number(rowsSetting.value),
      param_count: () => params.length,
      param: (index, address) => {
        const bytes = encoder.encode(params[index - 1] || "").subarray(0, 255);
        bytesAt(address, bytes.length).set(bytes);
        return bytes.length;
      },
      output_open: outputOpen,
      output_write: outputWrite,
      output_close: outputClose,
      name_exists: (address, length) => (run.namesWritten.has(textAt(address, length).toUpperCase()) ? 1 : 0),
      exit: (code) => { run.exitCode = code; },
    };
  }

  async function start(module) {
    run = newRun();
    outputsBox.replaceChildren();
    printout.replaceChildren();
    outputs.length = 0;
    endedBox.hidden = true;
    run.memory = new WebAssembly.Memory({ initial: MemoryPages, maximum: MemoryPages });
    const instance = await WebAssembly.instantiate(module, { page: pageCalls(), env: { memory: run.memory } });
    run.exports = instance.exports;
    run.suspendData = run.exports.suspend_data();
    document.body.dataset.state = "running";
    for (;;) {
      try {
        run.exports.run();
      } catch (error) {
        if (run.exitCode !== null) { endRun(run.exitCode, null); return; }
        endRun(255, String(error && error.message ? error.message : error));
        return;
      }
      if (run.exports.asyncify_get_state() !== AsyncifyUnwinding) {
        endRun(run.exitCode === null ? 0 : run.exitCode, null);
        return;
      }
      run.exports.asyncify_stop_unwind();
      await run.pending;
      run.waiting = null;
      document.body.dataset.state = "running";
      run.exports.asyncify_start_rewind(run.suspendData);
    }
  }

  // A test script that paces the keys sets this before the page loads.
  const paced = window.docreaderPaced === true;

  const moduleText = document.getElementById("module").textContent.replace(/\s+/g, "");
  const moduleBytes = Uint8Array.from(atob(moduleText), (c) => c.charCodeAt(0));
  const compiled = WebAssembly.compile(moduleBytes);
  document.getElementById("restart").addEventListener("click", async () => {
    start(await compiled);
    screen.focus();
  });
  compiled.then((module) => { start(module); screen.focus(); });

  // What a test script reads and does.
  if (paced) {
    window.docreaderTest = {
      state: () => ({
        waiting: run && run.wake ? run.waiting : null, waitCount: run ? run.waitCount : 0,
        exitCode: run ? run.exitCode : null, fault: run ? run.fault : null,
        keys: run ? run.keys.length : 0,
      }),
      snapshot: () => {
        const pc = pcState();
        const rows = Math.min(pc.rows, 50);
        return { ...pc, rows, cells: Array.from(bytesAt(pc.videoRam, rows * Columns * 2)) };
      },
      goOn: () => wakeUp(),
      keyWord: (init) => keyWord({ key: "", code: "", altKey: false, ctrlKey: false, shiftKey: false, metaKey: false, ...init }),
      glyphs: () => Glyphs.slice(),
      buttons: () => Array.from(document.querySelectorAll("#keys button[data-key]"), (button) =>
        [button.textContent, button.dataset.key === "break" ? "break" : buttonWord(button.dataset.key)]),
      outputs: () => outputs.map((o) => ({ name: o.name, printer: o.printer, bytes: Array.from(o.bytes) })),
    };
  }
})();
