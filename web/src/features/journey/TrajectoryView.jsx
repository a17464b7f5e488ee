// Placeholder of the journey tab until the trajectory screen lands.
export default function TrajectoryView() {
  return <div className="qm-scroll" data-trajectory-view="" />;
}
