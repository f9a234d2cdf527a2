.pragma library

// The meters' and faders' piecewise-linear scale: boundaries ascending in dB,
// shares of the travel in percent, one fewer.

// A level's place on the scale; below the lowest boundary 0.
function toPosition(boundaries, shares, level) {
    for (var k = shares.length - 1; k >= 0; --k) {
        if (level < boundaries[k])
            continue
        var below = 0
        for (var i = 0; i < k; ++i)
            below += shares[i]
        return below + (level - boundaries[k]) * shares[k] / (boundaries[k + 1] - boundaries[k])
    }
    return 0
}

// The level at a place; past the last segment the top boundary.
function toLevel(boundaries, shares, position) {
    var sum = 0
    for (var i = 0; i < shares.length; ++i) {
        sum += shares[i]
        if (sum >= position)
            return boundaries[i] + (shares[i] - (sum - position)) / shares[i] * (boundaries[i + 1] - boundaries[i])
    }
    return boundaries[boundaries.length - 1]
}
