// Headless chromium for the page tests: the system's /usr/bin/chromium
// (nothing downloads a browser), without the sandbox only as root, with
// nothing of its own going to the network.
import puppeteer from "puppeteer-core";

export async function launchBrowser() {
  const args = [
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--disable-gpu", "--disable-dev-shm-usage",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
  });
}

// A page that reports every request it makes, every dialog and every
// console error, paced for a test script when `paced` is set.
export async function openReader(browser, url, { paced = false, width = 1000, height = 700 } = {}) {
  const page = await browser.newPage();
  const seen = { requests: [], dialogs: [], errors: [] };
  page.on("request", (request) => seen.requests.push(request.url()));
  page.on("dialog", async (dialog) => { seen.dialogs.push(dialog.message()); await dialog.dismiss(); });
  page.on("console", (message) => { if (message.type() === "error") seen.errors.push(message.text()); });
  page.on("pageerror", (error) => seen.errors.push(String(error)));
  await page.setViewport({ width, height });
  if (paced) await page.evaluateOnNewDocument(() => { window.docreaderPaced = true; });
  await page.goto(url);
  return { page, seen };
}
