/* Full-screen passes: the quad's pixel position under the fixed-function
   matrices and its texture coordinate set 0, handed on unchanged. */
void main() {
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
