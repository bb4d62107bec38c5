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

// Bytes are read in slices of this many, each made into one text at once (far quicker than a
// text a line), so that a drawing given whole is held twice only a slice at a time.
const READ_SLICE = 1 << 20;
// Lines longer than any real value are cut to keep memory bounded.
const LINE_MAX = 1 << 16;

// A reader that calls onGroup(code, value) for each group; onGroup returns false to stop reading
// (then the reader ignores what follows). A code line that is not a number also stops it.
function startGroupReader(onGroup) {
  const reader = { held: '', codeLine: null, stopped: false };
  // A code line's number: its digits, between any spaces; NaN when it holds anything else.
  const codeOf = (line) => {
    let at = 0; let end = line.length;
    while (at < end && line.charCodeAt(at) === 32) ++at;
    while (end > at && line.charCodeAt(end - 1) === 32) --end;
    const negative = at < end && line.charCodeAt(at) === 45;
    if (negative) ++at;
    if (at === end) return NaN;
    let code = 0;
    for (; at < end; ++at) {
      const digit = line.charCodeAt(at) - 48;
      if (digit < 0 || digit > 9) return Number.parseInt(line, 10);
      code = code * 10 + digit;
    }
    return negative ? -code : code;
  };
  const takeLine = (line) => {
    if (reader.codeLine === null) { reader.codeLine = line; return; }
    const code = codeOf(reader.codeLine);
    reader.codeLine = null;
    if (Number.isNaN(code) || onGroup(code, line) === false) reader.stopped = true;
  };
  const takeText = (text) => {
    let at = 0;
    while (!reader.stopped) {
      const end = text.indexOf('\n', at);
      if (end < 0) {
        if (reader.held.length < LINE_MAX) reader.held += text.slice(at, at + LINE_MAX);
        return;
      }
      // The line without its carriage return.
      const stop = end > at && text.charCodeAt(end - 1) === 13 ? end - 1 : end;
      let line = reader.held === '' ? text.slice(at, stop) : reader.held + text.slice(at, end);
      if (reader.held !== '') {
        if (line.endsWith('\r')) line = line.slice(0, -1);
        reader.held = '';
      }
      at = end + 1;
      takeLine(line);
    }
  };
  return {
    add(bytes) {
      for (let at = 0; at < bytes.length && !reader.stopped; at += READ_SLICE) {
        takeText(latin1Text(bytes, at, Math.min(bytes.length, at + READ_SLICE)));
      }
    },
    // A last line without a line feed still counts.
    finish() {
      if (!reader.stopped && reader.held !== '') takeLine(reader.held.endsWith('\r') ? reader.held.slice(0, -1) : reader.held);
      reader.held = '';
      reader.stopped = true;
    },
  };
}
