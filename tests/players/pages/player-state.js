// Tells the tests and the benchmark how the page's video is doing, so that they need not guess:
// window.playerState() gives the video's time, whether it is paused or muted, its volume,
// whether the document may go fullscreen (and is), what the page's input holds and when the
// video's time was first seen above zero (Date.now(), 0 until then). A page inside a frame
// also sends its state to the page around it, which relays it (see frame-host.html).
(function () {
  var firstFrameAt = 0;
  var lastError = '';

  function video() {
    return document.querySelector('video');
  }

  setInterval(function () {
    var v = video();
    if (!firstFrameAt && v && v.currentTime > 0) firstFrameAt = Date.now();
  }, 10);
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
