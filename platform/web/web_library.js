// The device's side of the page: the functions web_backend.cpp calls. Each
// hands over to the page's object (web/page.js), given to the program as
// Module.orvalisPage; orvalis_web_wait is where the program yields to the
// browser (Asyncify unwinds the program and rewinds it when the page wakes
// it).
mergeInto(LibraryManager.library, {
  orvalis_web_now: function () {
    return performance.now();
  },
  orvalis_web_wait__deps: ['$Asyncify'],
  orvalis_web_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.orvalisPage.wait(ms, function () { wakeUp(0); });
    });
  },
  orvalis_web_take: function (event) {
    var e = Module.orvalisPage.take();
    if (!e)
      return 0;
    HEAP32[event >> 2] = e[0];
    HEAP32[(event >> 2) + 1] = e[1];
    HEAP32[(event >> 2) + 2] = e[2];
    return 1;
  },
  orvalis_web_paused: function () {
    return Module.orvalisPage.paused() ? 1 : 0;
  },
  orvalis_web_show: function (rgba, width, height, x0, y0, x1, y1) {
    Module.orvalisPage.show(HEAPU8, rgba, width, height, x0, y0, x1, y1);
  },
  orvalis_web_clock: function (handsetMs, paused) {
    Module.orvalisPage.clock(handsetMs, paused !== 0);
  },
  orvalis_web_front: function (title, left, leftEnabled, right, rightEnabled) {
    Module.orvalisPage.front(UTF8ToString(title),
      [{ label: UTF8ToString(left), enabled: leftEnabled !== 0 },
       { label: UTF8ToString(right), enabled: rightEnabled !== 0 }]);
  },
  orvalis_web_checkpoint: function (name, handsetMs) {
    Module.orvalisPage.checkpoint(UTF8ToString(name), handsetMs);
  },
});
