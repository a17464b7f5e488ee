// PLACEHOLDER page script: marks the page as loaded so the shell's own checks can wait for it.
document.documentElement.dataset.placeholder = "loaded";
