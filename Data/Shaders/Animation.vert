/* An animated image's quad: the sheet coordinates of the current frame (set 0)
   and of the next frame (set 1), handed on unchanged. */
void main() {
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord1;
    gl_Position = ftransform();
}
