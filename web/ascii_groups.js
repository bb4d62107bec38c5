// The groups of an ASCII drawing as it arrives in chunks of bytes: each line split at its line
// feed (a carriage return before it dropped), the code line and the value line made into one
// group. A line cut between two chunks is held until its end arrives. A plain script, of the
// page's worker.

// Bytes as text, one byte a character (latin1), in slices small enough for apply's arguments.
function latin1Text(bytes, from, to) {
  let text = '';
  for (let i = from; i < to; i += 4096) text += String.fromCharCode.apply(null, bytes.subarray(i, Math.min(to, i + 4096)));
  return text;
}

// A reader that calls onGroup(code, value) for each group; onGroup returns false to stop reading
// (then the reader ignores what follows). A code line that is not a number also stops it.
function startGroupReader(onGroup) {
  const reader = { held: '', codeLine: null, stopped: false };
  const takeLine = (line) => {
    if (line.endsWith('\r')) line = line.slice(0, -1);
    if (reader.codeLine === null) { reader.codeLine = line; return; }
    const code = Number.parseInt(reader.codeLine.trim(), 10);
    reader.codeLine = null;
    if (Number.isNaN(code) || onGroup(code, line) === false) reader.stopped = true;
  };
  return {
    add(bytes) {
      let at = 0;
      while (!reader.stopped && at < bytes.length) {
        const end = bytes.indexOf(10, at);
        if (end < 0) {
          // Lines longer than any real value are cut to keep memory bounded.
          if (reader.held.length < 65536) reader.held += latin1Text(bytes, at, Math.min(bytes.length, at + 65536));
          return;
        }
        const line = reader.held + latin1Text(bytes, at, end);
        reader.held = '';
        at = end + 1;
        takeLine(line);
      }
    },
    // A last line without a line feed still counts.
    finish() {
      if (!reader.stopped && reader.held !== '') takeLine(reader.held);
      reader.held = '';
      reader.stopped = true;
    },
  };
}
