.pragma library

// What the password dialog says when a processor refused the password a
// connection logged in with: the offline processor's is one a console set.
function refusedText(offline, address) {
    return offline
            ? "The offline processor refused the password: a console has set a password of its own on it. Enter that password."
            : "The processor at " + address + " refused the password. Enter its password."
}

// The dialog's field: a hidden text.
function field() {
    return { text: "", password: true, placeholder: "Password" }
}
