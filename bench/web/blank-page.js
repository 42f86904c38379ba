// Runs the program that does nothing, then draws one frame of the
// handset's size: what the edition's page does before its first frame,
// less the game.
'use strict';
window.blank = { firstFrameAt: null };
orvalis_blank({ orvalisPage: {} }).then(function (module) {
  module.callMain([]);
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  context.putImageData(context.createImageData(240, 320), 0, 0);
  requestAnimationFrame(function () {
    window.blank.firstFrameAt = performance.now();
  });
});
