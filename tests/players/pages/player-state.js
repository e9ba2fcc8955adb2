// Tells the tests and the benchmark how the page's video is doing, so that they need not guess:
// window.playerState() gives the video's time, whether it is paused or muted, its volume,
// whether the document may go fullscreen (and is), what the page's input holds and when the
// video's time was first seen above zero (Date.now(), 0 until then); and, for finding out why a
// video did not play, when the page had loaded and when its play link was clicked (ms after
// the page's start, 0 until then). A page inside a frame
// also sends its state to the page around it, which relays it (see frame-host.html).
(function () {
  var firstFrameAt = 0;
  var lastError = '';
  var loadedAt = 0;
  var clickedAt = 0;

  function video() {
    return document.querySelector('video');
  }

  setInterval(function () {
    var v = video();
    if (!firstFrameAt && v && v.currentTime > 0) firstFrameAt = Date.now();
  }, 10);
  window.addEventListener('load', function () {
    loadedAt = Math.round(performance.now());
  });
  document.addEventListener('click', function (event) {
    if (event.target.closest && event.target.closest('a.play-button'))
      clickedAt = Math.round(performance.now());
  }, true);
  window.addEventListener('error', function (event) {
    lastError = String(event.message);
  });

  window.ownPlayerState = function () {
    var v = video();
    var input = document.getElementById('u');
    return {
      hasVideo: !!v,
      time: v ? v.currentTime : 0,
      paused: v ? v.paused : true,
      muted: v ? v.muted : false,
      volume: v ? v.volume : 0,
      mediaError: v && v.error ? v.error.code : 0,
      fullscreenEnabled: document.fullscreenEnabled,
      fullscreen: !!document.fullscreenElement,
      link: input ? input.value : null,
      firstFrameAt: firstFrameAt,
      loadedAt: loadedAt,
      clickedAt: clickedAt,
      error: lastError
    };
  };
  window.playerState = window.ownPlayerState;

  if (window.parent !== window) {
    setInterval(function () {
      window.parent.postMessage({ playerState: window.ownPlayerState() }, '*');
    }, 20);
  }
})();
