// Plays one of the show's videos from the server's own media in the page's video element
// and tells the app what the player does: video_ready_event, video_play_event,
// video_paused_event, video_complete_event, and video_error_event when the video cannot be
// found or played (the app then offers its own way on instead of waiting).
(function (global) {
  "use strict";

  var video = document.getElementById("player");
  var toggle = document.getElementById("toggle");
  var playIcon = document.getElementById("play-icon");
  var pauseIcon = document.getElementById("pause-icon");
  var bar = document.querySelector("#progress div");
  var message = document.getElementById("message");
  var readySent = false;
  var hideTimer = null;

  function tell(name) {
    if (global.BrambleBridge) global.BrambleBridge.call(name, []);
  }

  function showMessage(text) {
    message.textContent = text;
    message.style.display = "block";
  }

  function showToggle(stayOpen) {
    var paused = video.paused || video.ended;
    playIcon.style.display = paused ? "block" : "none";
    pauseIcon.style.display = paused ? "none" : "block";
    toggle.classList.remove("hidden");
    clearTimeout(hideTimer);
    if (!stayOpen && !paused)
      hideTimer = setTimeout(function () { toggle.classList.add("hidden"); }, 1500);
  }

  function playPause() {
    if (!video.currentSrc) return;
    if (video.paused || video.ended) {
      var started = video.play();
      if (started && started.catch) started.catch(function () { showToggle(true); });
    } else {
      video.pause();
    }
  }

  // Nothing to pick from a long press or a right click.
  document.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  toggle.addEventListener("click", function (event) { event.stopPropagation(); playPause(); });
  video.addEventListener("click", function () { showToggle(false); });

  video.addEventListener("canplay", function () {
    if (readySent) return;
    readySent = true;
    tell("video_ready_event");
  });
  video.addEventListener("playing", function () { tell("video_play_event"); showToggle(false); });
  video.addEventListener("pause", function () { if (!video.ended) { tell("video_paused_event"); showToggle(true); } });
  video.addEventListener("ended", function () { tell("video_complete_event"); showToggle(true); });
  video.addEventListener("timeupdate", function () {
    if (video.duration > 0) bar.style.width = (100 * video.currentTime / video.duration) + "%";
  });
  video.addEventListener("error", function () {
    showMessage("Does dim modd chwarae'r fideo. / The video cannot be played.");
    tell("video_error_event");
  });

  function mediaOf(id, videos) {
    for (var i = 0; i < videos.length; i++) {
      if (videos[i] && String(videos[i].id) === String(id)) return videos[i].media_url || videos[i].url;
    }
    return null;
  }

  // The app's "start_video": plays the video whose id the feed lists.
  global.start_video = function (id) {
    return fetch("video_list.php", { cache: "no-store" })
      .then(function (response) {
        if (!response.ok) throw new Error("feed " + response.status);
        return response.json();
      })
      .then(function (videos) {
        var media = Array.isArray(videos) ? mediaOf(id, videos) : null;
        if (!media) throw new Error("no such video");
        message.style.display = "none";
        video.src = media;
        var started = video.play();
        if (started && started.catch) started.catch(function () { showToggle(true); });
      })
      .catch(function () {
        showMessage("Does dim modd dod o hyd i'r fideo. / The video cannot be found.");
        tell("video_error_event");
      });
  };

  // In a desktop browser without the app: html5holder.html?video=ID.
  var direct = new URLSearchParams(location.search).get("video");
  if (direct !== null) global.start_video(direct);
})(window);
