// The sample game's whole platform session as a host script: `qavo-host --autoplay` runs it
// (log in, record registration and login, buy an item, log out). It is the body of an async
// function of `qavo`, the host's script API; any game's own CI script looks like it.
const game = await qavo.waitFor(() => window.gameSDK, { timeoutMs: 30000 });
qavo.assert(typeof game.playSession === 'function', 'this page is not the sample game (no gameSDK.playSession)');
const state = await game.playSession({
  onStep: (step) => qavo.log(step.name + (step.ok ? ' ok ' : ' failed ') + step.ms + ' ms: ' + step.detail)
});
qavo.done(state.ok, state.ok ? state.steps.length + ' steps' : state.error);
