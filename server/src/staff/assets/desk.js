// The staff desk's few behaviours. Every page works without them; they only add comfort.
(function () {
  "use strict";

  // Forms that change something big ask first.
  document.addEventListener("submit", function (event) {
    var form = event.target;
    var question = form.getAttribute("data-confirm");
    if (question && !window.confirm(question))
      event.preventDefault();
  });

  // Blocks that follow the server by themselves (the poll's results).
  document.querySelectorAll("[data-refresh]").forEach(function (block) {
    var url = block.getAttribute("data-refresh");
    var seconds = Number(block.getAttribute("data-every")) || 3;
    var busy = false;
    window.setInterval(function () {
      if (busy || document.hidden)
        return;
      busy = true;
      fetch(url, { credentials: "same-origin", redirect: "manual", cache: "no-store" })
        .then(function (reply) {
          if (!reply.ok)
            throw new Error("status " + reply.status);
          return reply.text();
        })
        .then(function (html) { block.innerHTML = html; })
        .catch(function () { block.classList.add("stale"); })
        .then(function () { busy = false; });
    }, seconds * 1000);
  });
})();
