// A worker thread of dxfconvert's stream conversions: it converts the one task it was started
// with (streams.js, dxfServeStreamConversion) and ends.

'use strict';

require('./index.cjs')[Symbol.for('dxfconvert.serveStreamConversion')]();
