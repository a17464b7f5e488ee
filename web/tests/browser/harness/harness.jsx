// Test-only page on the same origin as the built pages: drives the real modules from a test.
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { backendApi } from '../../../src/api/backendApi.js';
import { saveAppearancePrefs } from '../../../src/features/appearance/appearance.js';
import { FocusStrip } from '../../../src/features/focus/FocusStrip.jsx';
import '../../../src/styles/global.css';

const root = createRoot(document.getElementById('root'));
const noop = () => {};

window.qmHarness = {
  backendApi,
  saveAppearancePrefs,
  renderFocusStrip(tasks) {
    flushSync(() =>
      root.render(
        <FocusStrip
          focusedTasks={tasks}
          locale="en"
          collapsed={false}
          onToggleCollapse={noop}
          onToggleFocus={noop}
          onToggleComplete={noop}
          onStopFocus={noop}
          onSetFocusState={noop}
          onJumpToSource={noop}
          onToggleSubtask={noop}
        />,
      ),
    );
  },
};
document.documentElement.setAttribute('data-harness-ready', 'true');
