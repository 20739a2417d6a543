// Runs before the game: the saved game from the browser's storage, this tab's
// hold on it, and a driven run's script, each a run dependency of the module.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/driver');
  FS.mkdir('/kelvarro');
  FS.mount(IDBFS, {}, '/kelvarro');
  addRunDependency('kelvarro-record');
  FS.syncfs(true, function (err) {
    if (err) {
      // The game then plays without writing over what the storage holds.
      console.error('kelvarro: the saved game could not be read from the browser\'s storage: ' + err);
      Module.kelvarroRecordUnreadable = true;
    }
    removeRunDependency('kelvarro-record');
  });

  // One tab plays the record; a reload gets the hold back once the old page is gone.
  addRunDependency('kelvarro-lock');
  var granted = function (held) {
    Module.kelvarroLockHeld = held;
    removeRunDependency('kelvarro-lock');
  };
  if (!navigator.locks) {
    granted(true);
  } else {
    var abort = new AbortController();
    var timer = setTimeout(function () { abort.abort(); }, 2000);
    navigator.locks.request('kelvarro-record', { signal: abort.signal }, function () {
      clearTimeout(timer);
      granted(true);
      return new Promise(function () {});  // held while the page lives
    }).catch(function () { granted(false); });
  }

  var script = new URLSearchParams(location.search).get('script');
  if (script) {
    addRunDependency('kelvarro-script');
    fetch(script).then(function (response) {
      if (!response.ok)
        throw new Error(response.status + ' ' + response.statusText);
      return response.text();
    }).then(function (text) {
      FS.writeFile('/driver/script.txt', text);
    }).catch(function (err) {
      console.error('kelvarro: cannot fetch the script ' + script + ': ' + err);
    }).finally(function () { removeRunDependency('kelvarro-script'); });
  }
});

// SDL asks for this when it opens the sound: browsers let a page's sound
// start only after a touch or a key, so the first of them resumes it.
function autoResumeAudioContext(ctx, elements) {
  var resume = function () {
    if (ctx.state !== 'running')
      ctx.resume();
    ['keydown', 'mousedown', 'touchstart'].forEach(function (name) {
      document.removeEventListener(name, resume);
    });
  };
  ['keydown', 'mousedown', 'touchstart'].forEach(function (name) {
    document.addEventListener(name, resume);
  });
}
