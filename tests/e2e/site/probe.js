// Tries every way into the shell from a page or frame that must not reach it
// on its own, and reports what it found (to the parent frame when framed).
// Each attempt posts its own text: "<marker>-<attempt>".
(function () {
  var marker = document.currentScript.getAttribute("data-marker");
  var report = { marker: marker, origin: location.origin };
  report.zunaShell = typeof window.ZunaShell;
  report.handlers = typeof (window.webkit && window.webkit.messageHandlers);
  function msg(attempt) { return JSON.stringify({ action: "trace", message: marker + "-" + attempt }); }
  try { window.ZunaShell.postMessage(msg("own")); report.own = "posted"; } catch (e) { report.own = "blocked"; }
  try { window.webkit.messageHandlers.zunaShell.postMessage(msg("direct")); report.direct = "posted"; } catch (e) { report.direct = "blocked"; }
  try { window.top.ZunaShell.postMessage(msg("top")); report.top = "posted"; } catch (e) { report.top = "blocked"; }
  try {
    window.top.document.dispatchEvent(new CustomEvent("zuna-shell-post", { detail: msg("top-event") }));
    report.topEvent = "posted";
  } catch (e) { report.topEvent = "blocked"; }
  // The relay's own event name, dispatched on this page's document.
  document.dispatchEvent(new CustomEvent("zuna-shell-post", { detail: msg("event") }));
  window.report = report;
  if (window.top !== window) window.parent.postMessage(JSON.stringify(report), "*");
})();
