import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../styles/controls.css';
import { setDocumentAttributes, suppressContextMenu, swallowReloadKeys } from './boot.js';
import ViewRouter from './ViewRouter.jsx';
import { installEventDispatcher } from '../api/events.js';
import '../styles/global.css';

setDocumentAttributes();
suppressContextMenu();
swallowReloadKeys();
installEventDispatcher();

createRoot(document.getElementById('root')).render(
  <StrictMode>
    <ViewRouter />
  </StrictMode>,
);
