// The README's picture of the page: the manual's first screen after PgDn in
// headless chromium.
//
//   node screenshot.mjs PAGE.html OUTPUT.png
import { pathToFileURL } from "node:url";
import { launchBrowser, openReader } from "./browser.mjs";

const [pagePath, output] = process.argv.slice(2);
const browser = await launchBrowser();
try {
  const { page } = await openReader(browser, pathToFileURL(pagePath).href, { width: 900, height: 560 });
  await page.waitForFunction(() => document.body.dataset.state === "waiting");
  await page.keyboard.press("PageDown");
  await page.waitForFunction(() => document.body.dataset.state === "waiting");
  await page.screenshot({ path: output });
} finally {
  await browser.close();
}
