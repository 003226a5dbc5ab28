// The reader's page in headless chromium: the page's size, the time from
// the start of the load to the first screen, and the time per PgDn and per
// Down from the key event to the screen drawn again (and to the next frame,
// the browser's paint included). Prints JSON; bench/web_bench.sh puts it
// beside the terminal reader's figures.
//
//   node web_bench.mjs PAGE.html [RUNS]
import { statSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { launchBrowser } from "../tests/web/browser.mjs";

const [pagePath, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await launchBrowser();
const loads = [];
const perKey = { PageDown: [], ArrowDown: [] };
const perKeyFrame = { PageDown: [], ArrowDown: [] };
try {
  for (let run = 0; run < runs; ++run) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 700 });
    await page.evaluateOnNewDocument(() => {
      new MutationObserver(() => {
        if (document.body.dataset.state === "waiting" && window.firstScreen === undefined) {
          window.firstScreen = performance.now();
        }
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ["data-state"] });
    });
    await page.goto(pathToFileURL(pagePath).href);
    await page.waitForFunction(() => window.firstScreen !== undefined);
    loads.push(await page.evaluate(() => window.firstScreen));
    for (const key of ["PageDown", "PageDown", "ArrowDown", "ArrowDown", "ArrowDown", "PageDown"]) {
      const [drawn, framed] = await page.evaluate((key) => new Promise((resolve) => {
        const start = performance.now();
        const observer = new MutationObserver(() => {
          if (document.body.dataset.state !== "waiting") return;
          observer.disconnect();
          const drawnAt = performance.now() - start;
          requestAnimationFrame(() => setTimeout(() => resolve([drawnAt, performance.now() - start]), 0));
        });
        observer.observe(document.body, { attributes: true, attributeFilter: ["data-state"] });
        document.dispatchEvent(new KeyboardEvent("keydown", { key, code: key, bubbles: true }));
      }), key);
      perKey[key].push(drawn);
      perKeyFrame[key].push(framed);
    }
    await page.close();
  }
} finally {
  await browser.close();
}
console.log(JSON.stringify({
  bytes: statSync(pagePath).size,
  loadMs: median(loads),
  pgDnMs: median(perKey.PageDown),
  downMs: median(perKey.ArrowDown),
  pgDnFrameMs: median(perKeyFrame.PageDown),
  downFrameMs: median(perKeyFrame.ArrowDown),
}));
