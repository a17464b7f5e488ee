// Six small dots flying outward, played on a completion.
const SPARK_COLOURS = ['#6EE7B7', '#7DD3FC', '#FDE68A', '#F9A8D4', '#C4B5FD', '#5EEAD4'];

export function SparkBurst({ active }) {
  if (!active) return null;
  return (
    <span aria-hidden="true" style={{ position: 'absolute', inset: 0, pointerEvents: 'none' }} data-spark-burst="">
      {SPARK_COLOURS.map((colour, i) => (
        <span
          key={colour}
          className="qm-spark"
          style={{
            position: 'absolute',
            left: '50%',
            top: '50%',
            width: 4,
            height: 4,
            margin: -2,
            borderRadius: '50%',
            background: colour,
            '--spark-angle': `${i * 60}deg`,
          }}
        />
      ))}
    </span>
  );
}
