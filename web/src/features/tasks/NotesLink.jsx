// A task's notes that hold a link: opened in the user's browser, not in the page.
import { ExternalLink } from 'lucide-react';
import { ON_FAILURE, runAction } from '../../api/actions.js';
import { backendApi } from '../../api/backendApi.js';

export function NotesLink({ url }) {
  return (
    <button
      type="button"
      className="qm-card-link"
      data-notes-link=""
      onClick={() => runAction(ON_FAILURE.STOP, () => backendApi.openExternalUrl(url))}
    >
      <span className="qm-card-link-text">{url}</span>
      <ExternalLink size={10} />
    </button>
  );
}
