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

  // The videos' order by dragging: the new order is sent as the page's form would send it.
  document.querySelectorAll("[data-reorder]").forEach(function (list) {
    var dragged = null;
    list.addEventListener("dragstart", function (event) {
      dragged = event.target.closest("li[data-id]");
      if (!dragged)
        return;
      dragged.classList.add("dragging");
      event.dataTransfer.effectAllowed = "move";
      event.dataTransfer.setData("text/plain", dragged.getAttribute("data-id"));
    });
    list.addEventListener("dragover", function (event) {
      var over = event.target.closest("li[data-id]");
      if (!dragged || !over || over === dragged)
        return;
      event.preventDefault();
      var box = over.getBoundingClientRect();
      var after = event.clientY > box.top + box.height / 2;
      list.insertBefore(dragged, after ? over.nextSibling : over);
    });
    list.addEventListener("drop", function (event) { event.preventDefault(); });
    list.addEventListener("dragend", function () {
      if (!dragged)
        return;
      dragged.classList.remove("dragging");
      dragged = null;
      var order = Array.prototype.map.call(list.querySelectorAll("li[data-id]"),
                                           function (li) { return li.getAttribute("data-id"); });
      var body = new URLSearchParams();
      body.set("csrf", list.getAttribute("data-csrf"));
      body.set("order", order.join(","));
      // Not following the redirect: the page that is loaded next shows the notice.
      fetch(list.getAttribute("data-reorder"),
            { method: "POST", credentials: "same-origin", body: body, redirect: "manual" })
        .then(function () { window.location.reload(); });
    });
  });
})();
