// Loaded only if a reply's text became markup in the game's page.
window.injected = (window.injected || 0) + 1;
