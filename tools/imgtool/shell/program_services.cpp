// The module imgtool loads on first use: the program's services to the TIFF
// object (JPEG pages through the JPEG library), which the image library
// installs as the module loads, and the commands under shell/ that stand on
// the Windows layer. Nothing of the layer is loaded before a command needs
// it.
