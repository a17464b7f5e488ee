import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../styles/controls.css';
import { followWhetherSeen, setDocumentAttributes, suppressContextMenu, swallowReloadKeys } from './boot.js';
import ViewRouter from './ViewRouter.jsx';
import { screenKeyOf, viewFromSearch } from './screens.js';
import { faceAtStart } from '../screens/main/faces.js';
import { installEventDispatcher } from '../api/events.js';
import { playLoops } from '../components/loopPlayer.js';
import { subscribeAppearance } from '../features/appearance/appearance.js';
import '../styles/global.css';

setDocumentAttributes();
// The theme on the root before the first render, then its later changes: the loading screen is
// in the theme's colours with no fade from the default dark ones, and the first frame is styled
// and laid out once.
subscribeAppearance(() => {});
suppressContextMenu();
swallowReloadKeys();
// Before the dispatcher, which hands on what the shell sent before the page was up.
followWhetherSeen();
installEventDispatcher();
playLoops();

const root = createRoot(document.getElementById('root'));
const render = () =>
  root.render(
    <StrictMode>
      <ViewRouter />
    </StrictMode>,
  );
// The main window's first frame is the face its start-up snapshot asks for, so its chunk comes first.
if (screenKeyOf(viewFromSearch(window.location.search)) === 'main') faceAtStart().then(render);
else render();
