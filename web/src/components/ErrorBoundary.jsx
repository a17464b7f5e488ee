// A render error in the screen or feature below shows as a small card with the error and a way
// to draw that part again; the rest of the window goes on, and the fault reaches the log.
import { Component, Fragment } from 'react';
import { RotateCcw, TriangleAlert } from 'lucide-react';
import { reportPageFault } from '../api/pageLog.js';
import { resolveLocale } from '../i18n/locale.js';
import { uiText } from '../i18n/uiText.js';

export class ErrorBoundary extends Component {
  constructor(props) {
    super(props);
    this.state = { error: null, attempt: 0 };
  }

  static getDerivedStateFromError(error) {
    return { error };
  }

  componentDidCatch(error, info) {
    reportPageFault(this.props.where, error, info?.componentStack?.trim() ?? '');
  }

  render() {
    const { error, attempt } = this.state;
    if (!error) return <Fragment key={attempt}>{this.props.children}</Fragment>;
    const text = uiText(this.props.locale ?? resolveLocale()).app;
    return (
      <div className="qm-screen-failure" role="alert" data-screen-failure={this.props.where}>
        <TriangleAlert size={13} aria-hidden="true" />
        <span className="qm-screen-failure-text">
          <span className="qm-screen-failure-title">{text.screenFailed}</span>
          <span className="qm-screen-failure-message">{error instanceof Error ? error.message : String(error)}</span>
        </span>
        <button
          type="button"
          className="qm-screen-failure-retry"
          onClick={() => this.setState((s) => ({ error: null, attempt: s.attempt + 1 }))}
        >
          <RotateCcw size={11} aria-hidden="true" />
          {text.reloadScreen}
        </button>
      </div>
    );
  }
}
