.pragma library

// Values read one way on every page: a space between the number and its
// unit ("0.0 dB", "250 ms"), as the screens' own fields write them; a percent
// stays at its number. The processor writes its texts without the space.
function spaced(text) {
    var match = /^\s*([-+]?(?:\d+(?:\.\d*)?|\.\d+|inf|Inf|Infinity))\s*([A-Za-z][A-Za-z\/]*)\s*$/.exec(text)
    return match ? match[1] + " " + match[2] : text
}
