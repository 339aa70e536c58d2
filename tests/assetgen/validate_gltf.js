// Runs the Khronos glTF validator over the .glb files named on the command line: one line per
// file, the errors it found under it; exit status 1 when any file has an error. A file a model
// refers to (its texture) is read beside it, so a missing or broken one is an error too.
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

(async () => {
    let bad = 0;
    for (const file of process.argv.slice(2)) {
        const external = (uri) =>
            fs.promises.readFile(path.resolve(path.dirname(file), decodeURIComponent(uri)))
                .then((bytes) => new Uint8Array(bytes));
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
            uri: file,
            externalResourceFunction: external,
        });
        const issues = report.issues;
        if (issues.numErrors > 0) {
            ++bad;
            console.log(`${file}: ${issues.numErrors} errors`);
            for (const m of issues.messages.filter((m) => m.severity === 0).slice(0, 8))
                console.log(`  ${m.code} at ${m.pointer}: ${m.message}`);
        } else {
            console.log(`${file}: no errors (${issues.numWarnings} warnings)`);
        }
    }
    process.exit(bad ? 1 : 0);
})().catch((e) => {
    console.log(`validator: ${e}`);
    process.exit(2);
});
